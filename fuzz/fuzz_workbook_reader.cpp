// The workbook reader (.xlsx files chosen by the operator). Holds for any
// bytes: a refused workbook says why and keeps no cell; a read one keeps
// only cells inside the row, column and cell caps, texts within their cap,
// date-times only where a valid one was read, and reading the same bytes
// again gives the same cells.

#include "fuzzsupport.h"

#include "reports/workbookreader.h"

#include <cstddef>
#include <cstdint>

using namespace Wenlo::Vek3::UI;
using DravoFuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = DravoFuzz::bytes(data, size);
    WorkbookReader reader;
    if (!reader.read(bytes)) {
        require(!reader.error().isEmpty(), "a refused workbook says why");
        require(reader.cellCount() == 0 && reader.lastRow() == 0, "a refused workbook keeps no cell");
        return 0;
    }
    require(reader.cellCount() <= WorkbookReader::MAX_CELLS, "cells within the cap");
    require(reader.lastRow() <= WorkbookReader::MAX_ROWS, "rows within the cap");
    WorkbookReader again;
    require(again.read(bytes) && again.cellCount() == reader.cellCount(), "the same bytes read the same");
    reader.forEachCell([&](int row, int column, const SheetCell &cell) {
        require(row >= 1 && row <= reader.lastRow() && column >= 1 && column <= WorkbookReader::MAX_COLUMNS,
                "a cell within the caps");
        require(reader.cell(row, column) == &cell, "a cell is found where it lies");
        require(cell.value.toString().size() <= WorkbookReader::MAX_TEXT_LENGTH, "a text within the cap");
        require(!cell.isDateTime || cell.dateTime.isValid(), "a date-time cell holds a valid one");
        const SheetCell *other = again.cell(row, column);
        require(other && other->value == cell.value && other->isDateTime == cell.isDateTime,
                "the same bytes read the same cell");
    });
    return 0;
}
