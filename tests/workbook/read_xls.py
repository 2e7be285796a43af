#!/usr/bin/python3
"""Reads an .xls file with xlrd and prints what it found as one JSON object.

read_xls.py dump FILE      every cell of the first sheet: [type, value] by row
read_xls.py pattern FILE   counts the cells that are not row * 256 + column
                           (rows and columns from 0) instead of listing them

Both print the sheet's size, the sheet names, the size of the workbook
stream, the counts of FAT and DIFAT sectors from the compound file's header,
and every warning xlrd wrote.
"""
import io
import json
import struct
import sys

import xlrd
import xlrd.compdoc


def main():
    mode, path = sys.argv[1], sys.argv[2]
    log = io.StringIO()
    book = xlrd.open_workbook(path, logfile=log, verbosity=0)
    sheet = book.sheet_by_index(0)
    with open(path, "rb") as f:
        data = f.read()
    fat_sectors, = struct.unpack_from("<I", data, 0x2C)
    difat_sectors, = struct.unpack_from("<I", data, 0x48)
    doc = xlrd.compdoc.CompDoc(data, logfile=log)
    stream = [d.tot_size for d in doc.dirlist if d.name == "Workbook"]
    out = {
        "file_size": len(data),
        "stream_size": stream[0] if stream else -1,
        "fat_sectors": fat_sectors,
        "difat_sectors": difat_sectors,
        "biff": book.biff_version,
        "sheets": book.sheet_names(),
        "nrows": sheet.nrows,
        "ncols": sheet.ncols,
    }
    if mode == "dump":
        kinds = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text",
                 xlrd.XL_CELL_NUMBER: "number"}
        out["cells"] = [[[kinds.get(c.ctype, str(c.ctype)), c.value] for c in sheet.row(r)]
                        for r in range(sheet.nrows)]
    else:
        bad = 0
        for r in range(sheet.nrows):
            for c, cell in enumerate(sheet.row(r)):
                if cell.ctype != xlrd.XL_CELL_NUMBER or cell.value != r * 256 + c:
                    bad += 1
        out["bad"] = bad
    out["warnings"] = log.getvalue()
    print(json.dumps(out))


if __name__ == "__main__":
    main()
