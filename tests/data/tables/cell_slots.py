# Prints, for the HTML file named by the first argument, a line "<id> <row> <column> <rowspan>
# <colspan>" for every table cell with an id, in the slots that weasyprint's table layout gives
# it (rowspans cut at the table's last row), and a line "widths <table> <w0> <w1> ..." with the
# column widths of each table, in document order.
import sys

from weasyprint import HTML
from weasyprint.formatting_structure import boxes


def walk(box, out):
    if isinstance(box, boxes.TableBox):
        rows = [row for group in box.children for row in group.children]
        for y, row in enumerate(rows):
            for cell in row.children:
                ident = cell.element.get("id") if cell.element is not None else None
                if ident:
                    rowspan = min(cell.rowspan, len(rows) - y)
                    out.append("%s %d %d %d %d" % (ident, y, cell.grid_x, rowspan, cell.colspan))
        out.append("widths " + " ".join("%g" % w for w in box.column_widths))
        return
    if isinstance(box, boxes.ParentBox):
        for child in box.children:
            walk(child, out)


lines = []
pages = HTML(filename=sys.argv[1]).render().pages
for page in pages[:1]:
    walk(page._page_box, lines)
print("\n".join(lines))
