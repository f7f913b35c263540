#!/usr/bin/env python3
# Writes tests/data/behaviors/day_grids.txt: for each month of 2024 and 2026 and each first day
# of the week (Monday, Sunday), the 42 days of the calendar's six-week grid as Python's
# calendar module lays the month out, continued to six weeks. One line a grid:
# "YEAR-MONTH FIRST DAY..." with FIRST 1 (Monday) or 7 (Sunday) and each day "D" or "D*" for a
# day of another month.
import calendar
import datetime
import os

lines = []
for year in (2024, 2026):
    for month in range(1, 13):
        for first, weekday in ((1, calendar.MONDAY), (7, calendar.SUNDAY)):
            weeks = calendar.Calendar(weekday).monthdatescalendar(year, month)
            days = [d for week in weeks for d in week]
            while len(days) < 42:
                days.append(days[-1] + datetime.timedelta(days=1))
            cells = [str(d.day) + ("" if d.month == month else "*") for d in days]
            lines.append("%04d-%02d %d %s" % (year, month, first, " ".join(cells)))

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "..", "tests", "data", "behaviors", "day_grids.txt")
with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
