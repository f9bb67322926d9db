#pragma once
// Dense matrices of doubles.
//
// MATRIX_N is addressed through row pointers: element (i, j) is rows[i][j].
// Either it views rows owned by the caller (which need not be contiguous),
// or it owns one block of rowCount x columnCount doubles with the row
// pointers into it (row i at element i x columnCount).
//
// MATRIX_VIEW sees a contiguous row-major block as a matrix and owns
// nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

struct MATRIX_N {
    double** rows;
    unsigned rowCount;
    int columnCount;

    // A view over rows owned by the caller.
    MATRIX_N(double** rows_, unsigned rowCount_, int columnCount_)
        : rows(rows_), rowCount(rowCount_), columnCount(columnCount_)
    {
    }

    // An owned rowCount x columnCount matrix of zeros. Throws
    // std::length_error for a negative column count or a size beyond the
    // address space, std::bad_alloc when the memory is not there.
    MATRIX_N(unsigned rowCount_, int columnCount_) : rows(nullptr), rowCount(rowCount_), columnCount(columnCount_)
    {
        if (columnCount_ < 0)
            throw std::length_error("negative matrix column count");
        const size_t columns = static_cast<size_t>(columnCount_);
        if (columns && rowCount_ > SIZE_MAX / sizeof(double) / columns)
            throw std::length_error("matrix too large");
        if (!rowCount_)
            return;
        std::unique_ptr<double*[]> pointers(new double*[rowCount_]);
        block_.reset(new double[static_cast<size_t>(rowCount_) * columns]());
        for (unsigned i = 0; i < rowCount_; ++i)
            pointers[i] = block_.get() + static_cast<size_t>(i) * columns;
        rows = pointers.release();
        owner_ = true;
    }

    // A copy of a view views the same rows; a copy of an owned matrix owns
    // a copy of its elements.
    MATRIX_N(const MATRIX_N& other) : rows(other.rows), rowCount(other.rowCount), columnCount(other.columnCount)
    {
        if (!other.owner_)
            return;
        rows = nullptr;
        MATRIX_N copy(other.rowCount, other.columnCount);
        for (unsigned i = 0; i < rowCount; ++i)
            for (int j = 0; j < columnCount; ++j)
                copy.rows[i][j] = other.rows[i][j];
        swap(copy);
    }

    MATRIX_N(MATRIX_N&& other) noexcept
        : rows(other.rows), rowCount(other.rowCount), columnCount(other.columnCount), block_(std::move(other.block_)),
          owner_(other.owner_)
    {
        other.owner_ = false;
    }

    MATRIX_N& operator=(MATRIX_N other) noexcept
    {
        swap(other);
        return *this;
    }

    ~MATRIX_N()
    {
        if (owner_)
            delete[] rows;
    }

    // True when the matrix owns its rows.
    bool ownsRows() const { return owner_; }

    void swap(MATRIX_N& other) noexcept
    {
        std::swap(rows, other.rows);
        std::swap(rowCount, other.rowCount);
        std::swap(columnCount, other.columnCount);
        std::swap(block_, other.block_);
        std::swap(owner_, other.owner_);
    }

private:
    // The owned block is kept apart from the row pointers, so that callers
    // may reorder rows.
    std::unique_ptr<double[]> block_;
    bool owner_ = false;
};

struct MATRIX_VIEW {
    double* data;
    int size;
    int rowCount;
    int columnCount;

    MATRIX_VIEW(double* block, int rows, int columns)
        : data(block), size(rows * columns), rowCount(rows), columnCount(columns)
    {
    }
    // The sub-view of rows x columns starting at block + offset.
    MATRIX_VIEW(double* block, int offset, int rows, int columns)
        : data(block + offset), size(rows * columns), rowCount(rows), columnCount(columns)
    {
    }

    double* operator[](int i) const { return data + static_cast<ptrdiff_t>(i) * columnCount; }
};
