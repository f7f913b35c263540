# Prints "<id> <column>" for every table cell with an id in the HTML file named by the first
# argument, the column being the one weasyprint's table layout places the cell in.
import sys

from weasyprint import HTML
from weasyprint.formatting_structure import boxes


def walk(box, out):
    if isinstance(box, boxes.TableCellBox) and box.element is not None:
        ident = box.element.get("id")
        if ident and ident not in out:
            out[ident] = box.grid_x
    if isinstance(box, boxes.ParentBox):
        for child in box.children:
            walk(child, out)


cells = {}
for page in HTML(filename=sys.argv[1]).render().pages:
    walk(page._page_box, cells)
for ident, column in cells.items():
    print(ident, column)
