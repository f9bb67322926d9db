#pragma once
// Calculator-compatible cut records: a cut model as small typed byte
// blocks (by kind code, by cutting identifier, or by its bare 3D form),
// the choice among several records when reading, and the ".tsm" files
// ("TITLE 02" images whose typed entries are such records).
//
// Record payloads (little-endian): by kind code u32 code, u32 flags, the
// converter's payload; by identifier 16-byte identifier, u32 flags, u32
// name length, the name bytes, the converter's payload; 3D form the
// converter's payload only. The converter's payload of kinds 9995, 10002
// and 10008 passes the record scrambler; the prefix fields do not.

#include "KavemApi.h"
#include "document/CalculatorRecordArrays.h"

class DIAMOND_PRICE;
class OBJECT;
class POLYHEDRON;
class RECORD_ARRAY;
class RECORD_OBJECT;
struct PARAMETER_OVERRIDES;

enum : int {
    CALC_RECORD_KIND_CODE = 9985,
    CALC_RECORD_KIND_CODE_SCRAMBLED = 9995,
    CALC_RECORD_ID = 10001,
    CALC_RECORD_ID_SCRAMBLED = 10002,
    CALC_RECORD_FORM_SCRAMBLED = 10008,
    CALC_RECORD_FORM = 10010,
};

// Writes the records of a selection (1-7; others none) in the selection's
// order until the writer asks to stop (the refused record still counts);
// with a null writer counts every record the model yields. Answers the
// count.
KAVEM_API int FindObjectsByFamily(ITessimorCompatibleRecordArray_Write* writer, int selection, DIAMOND_PRICE* model);
// True when selection 3 yields a record.
KAVEM_API bool CanWriteCalculatorRecords(DIAMOND_PRICE* model);
// A new model from the records, trying the kinds 10001, 10002, 9985, 9995,
// 10008, 10010 in this order, checked against a stored 3D form; null when
// none reads.
KAVEM_API DIAMOND_PRICE* FindObjectOfCutTypes(ITessimorCompatibleRecordArray_Read* records);
// FindObjectOfCutTypes over the one record (an item of a "tsmx" file).
KAVEM_API DIAMOND_PRICE* ModelOfRecord(CALCULATOR_RECORD* record);
// The first polyhedron of a 3D-form record (10008 or 10010) that reads, in
// array order; null when none (the caller's).
KAVEM_API POLYHEDRON* ThreeDFormOfRecords(ITessimorCompatibleRecordArray_Read* records);
// True when the polyhedron has the model's number of sides and, side by
// side, plane normals and offsets within 1e-8 (offsets relative to their
// size above 1; numbers that are not finite match the same ones).
KAVEM_API bool SameThreeDForm(const POLYHEDRON& model, const POLYHEDRON& form);

// Hands every non-empty entry of a "TITLE 02" image to the writer (type
// code, size, bytes), in directory order, until it asks to stop; answers
// the number of non-empty entries met. An image written with another base
// (first offset other than (n + 1) x 16) is rebased; entries that reach
// beyond the image are skipped. 0 for what is no such image.
KAVEM_API int ReadTitleRecords(ITessimorCompatibleRecordArray_Write* writer, const void* buffer, int64_t size);
// ReadTitleRecords over the whole file; 0 when it cannot be read.
KAVEM_API int LoadRecordsFromFile(ITessimorCompatibleRecordArray_Write* writer, const char* path);
// The cut of a ".tsm" image or file; null when none reads.
KAVEM_API DIAMOND_PRICE* LoadCutFromRecordBuffer(const void* buffer, int64_t size);
KAVEM_API DIAMOND_PRICE* LoadCutFile(const char* path);
// Writes the records of selection 3 (and the extra objects, when given,
// with the objects linked to them) as a ".tsm" file; false when the model
// yields no record or the file cannot be written.
KAVEM_API bool SaveDiamondObjects(DIAMOND_PRICE* model, const char* path, const std::vector<OBJECT*>* extra);
// Links the objects to a container object and writes it as a project file
// (record flag 0); the objects stay the caller's. False when it cannot be
// written.
KAVEM_API bool SaveObjectContainer(const std::vector<OBJECT*>& objects, const char* path);
// The first record of the model's selection 2 as a RECORD_OBJECT (the
// caller's); null when the model yields none.
KAVEM_API RECORD_OBJECT* FirstCutRecord(DIAMOND_PRICE* model);

// A model that carries a report value table, from the records (kinds
// 10001, 10002, 9985, 9995, 10010, 10008; then the 3D forms alone; then a
// user diamond set from the model's geometry, named after it); null when
// no record reads or the geometry is refused.
KAVEM_API DIAMOND_PRICE* ReadReportModel(ITessimorCompatibleRecordArray_Read* records);
// The report values of the facet measurements in the array: table (7),
// crown and pavilion angles (43, 4), star facets (50), lower facet length
// (178) and bezel girdle (37), each set only when all its measurements are
// there. The table is cleared first.
KAVEM_API void ReportValuesFromMeasurements(RECORD_ARRAY& measured, PARAMETER_OVERRIDES& table);
// The report model's stone with its report values, written back to the
// writer as the records of selection 2; false when no report model reads
// or its stone has no report table. The flag is not used.
KAVEM_API bool CalculateParametersForReport(ITessimorCompatibleRecordArray_Write* writer,
                                            ITessimorCompatibleRecordArray_Read* records, int flag);
