#!/usr/bin/env python3
"""The widget-id check on small trees: every way of making an id from a tab position it must
catch (the forms the picture, PDF and diff panes and the tab strip once used among them), and
ids made from a DocumentId, rows of other lists and constants it must pass.
Usage: document_widget_ids_fixtures_test.py (the fixtures sit beside this file)."""
import contextlib
import io
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import document_widget_ids  # noqa: E402

# fixture, expected exit status, lines the report must hold (and no others)
CASES = [
    ('ids_by_position', 1, [
        'src/tabs/strip_view.cpp:7: i in',
        'src/viewers/diff_view.cpp:8: index in',
        'src/viewers/pane_view.cpp:10: index in',
        'src/viewers/pane_view.cpp:16: index in frame.index',
        'src/window/panels_view.cpp:10: at in',
        'src/window/panels_view.cpp:13: tab in',
        'src/window/panels_view.cpp:15: n in',
        'src/window/panels_view.cpp:19: doc_index in',
    ]),
    ('ids_by_document', 0, ['no widget id is made from a tab position']),
]

failures = 0
for name, status, wanted in CASES:
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        got = document_widget_ids.main(['document_widget_ids.py', os.path.join(HERE, 'fixtures', name)])
    lines = out.getvalue().splitlines()
    missing = [w for w in wanted if not any(line.startswith(w) for line in lines)]
    if got != status or missing or len(lines) != len(wanted):
        failures += 1
        print(f'{name}: exit {got} (wanted {status}); missing {missing}; report:\n' + '\n'.join(lines))
print(f'{len(CASES) - failures} of {len(CASES)} fixtures as expected')
sys.exit(1 if failures else 0)
