#pragma once
// A dense matrix seen through row pointers: element (i, j) is rows[i][j].
// The rows need not be contiguous.

struct MATRIX_N {
    double** rows;
    unsigned rowCount;
    int columnCount;

    // A view over rows owned by the caller.
    MATRIX_N(double** rows_, unsigned rowCount_, int columnCount_)
        : rows(rows_), rowCount(rowCount_), columnCount(columnCount_)
    {
    }
};
