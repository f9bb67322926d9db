/*
 * Collects the findings of one face-set check and prints a summary. begin clears the results, the
 * reporter callbacks count or keep extremes while the check runs, and end prints what differs from
 * the cleared state. The same object can serve several checks, as begin wipes the last one's
 * results.
 */
#include "Geometry/formats/PolyhedronValidityReport.h"

#include "Geometry/numeric/streams/TextStream.h"

#include <cmath>

void PolyhedronValidityReport::begin(int points, int faces)
{
    nVertexNumIsTooSmall = nVertexIndexIsTooBig = nVertexIndexIsEqual = nVertexIndexIsDiffer = 0;
    nFacetIndexIsUndef = nFacetIndexIsTooBig = nIndexIndexIsUndef = nIndexIndexIsTooBig = 0;
    nNeighbourIsBad = nTrianTestBad = nMinArea = 0;
    pointCount = static_cast<uint32_t>(points);
    faceCount = static_cast<uint32_t>(faces);
    maxDev = 0;
    // Starts at the threshold, so smallArea lowers it with the first smaller area.
    smallestArea = areaThreshold_;
    volumeIsNegative = false;
}

void PolyhedronValidityReport::smallArea(int, double area)
{
    ++nMinArea;
    if (area < smallestArea)
        smallestArea = area;
}

void PolyhedronValidityReport::vertexOffPlane(int, int, double distance)
{
    // Compares magnitudes but keeps the sign: after 0.2, a distance of -0.3 replaces it and 0.25
    // then does not. A NaN compares false and is never stored.
    if (std::fabs(distance) > std::fabs(maxDev))
        maxDev = distance;
}

void PolyhedronValidityReport::end()
{
    const struct {
        const char* name;
        uint32_t count;
    } counters[] = {
        {"nVertexNumIsTooSmall", nVertexNumIsTooSmall}, {"nVertexIndexIsTooBig", nVertexIndexIsTooBig},
        {"nVertexIndexIsEqual", nVertexIndexIsEqual},   {"nVertexIndexIsDiffer", nVertexIndexIsDiffer},
        {"nFacetIndexIsUndef", nFacetIndexIsUndef},     {"nFacetIndexIsTooBig", nFacetIndexIsTooBig},
        {"nIndexIndexIsUndef", nIndexIndexIsUndef},     {"nIndexIndexIsTooBig", nIndexIndexIsTooBig},
        {"nNeighbourIsBad", nNeighbourIsBad},           {"nTrianTestBad", nTrianTestBad},
    };
    for (const auto& c : counters)
        if (c.count != 0)
            TerminalTextOut << c.name << static_cast<unsigned>(c.count) << endl;
    // Kept out of the table because its line also carries the smallest area.
    if (nMinArea != 0)
        TerminalTextOut << "nMinArea" << static_cast<unsigned>(nMinArea) << smallestArea << endl;
    if (volumeIsNegative)
        TerminalTextOut << "volume < 0" << endl;
    if (maxDev != 0 && !std::isnan(maxDev))
        TerminalTextOut << "maxDev = " << maxDev << endl;
}
