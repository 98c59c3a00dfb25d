#!/usr/bin/python3
"""Prints an .xlsx workbook as JSON, read by openpyxl (system package python3-openpyxl).

Usage: read_xlsx.py FILE
Output: {"sheets": [{"name": NAME, "merged": ["B1:D1", ...], "rows": [[value or null, ...], ...]}, ...]}
with the sheets in workbook order, the merged ranges sorted, and every row from 1 to the sheet's last row,
each as wide as the sheet's last column.
"""
import json
import sys

import openpyxl


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    sheets = []
    for sheet in book.worksheets:
        rows = [list(row) for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row, max_col=sheet.max_column,
                                                      values_only=True)]
        sheets.append({"name": sheet.title, "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
                       "rows": rows})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
