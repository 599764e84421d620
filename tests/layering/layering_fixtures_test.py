#!/usr/bin/env python3
"""The layering check on small trees: each cycle and include form it must catch, and a clean
tree it must pass. Usage: layering_fixtures_test.py (the fixtures sit beside this file)."""
import contextlib
import io
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import layering  # noqa: E402

# fixture, expected exit status, text the report must hold
CASES = [
    ('three_folder_cycle', 1, 'cycle: alpha -> beta -> gamma -> alpha'),
    ('angle_cycle', 1, 'cycle: alpha -> beta -> alpha'),
    ('relative_cycle', 1, 'cycle: alpha -> beta -> alpha'),
    ('window_below', 1, 'src/core includes src/window'),
    ('layered', 0, 'no folders under src/ include each other in a cycle'),
]

failures = 0
for name, status, text in CASES:
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        got = layering.main(['layering.py', os.path.join(HERE, 'fixtures', name)])
    report = out.getvalue()
    if got != status or text not in report:
        failures += 1
        print(f'{name}: exit {got} (wanted {status}); report:\n{report}')
print(f'{len(CASES) - failures} of {len(CASES)} fixtures as expected')
sys.exit(1 if failures else 0)
