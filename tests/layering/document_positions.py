#!/usr/bin/env python3
"""Fails when a record names a document by its tab position instead of its DocumentId.

A position goes stale as soon as a tab opens, closes or is replaced (a dropped file replaces
an empty untitled tab), so every record that may outlive the drawing of one list -- the active
and split documents, prompts, dialog and job replies, tab requests, the pending jump -- holds
a DocumentId. Read from the headers under src/, a field is flagged when it is a whole number
and
  - its name says it is a document or a tab ("document", "doc", "tab", "jump" among the words
    of its name, not "..._id"), or
  - it sits in a record of the tab strip or the prompts (a type named Tab... or Prompt...).

Usage: document_positions.py <project dir>   (the folder that holds src/)
"""
import os
import re
import sys

WHOLE_NUMBER = re.compile(r'\b(size_t|u?int(8|16|32|64)?_t|int|unsigned|long|short)\b')
FIELD = re.compile(r'^\s*(?P<type>(?:const\s+)?[A-Za-z_][\w:]*(?:<[^;=()]*>)?)\s+'
                   r'(?P<name>[a-z_][a-z0-9_]*)\s*(?:=[^;]*|\{[^;]*\})?;')
RECORD = re.compile(r'^\s*(?:struct|class)\s+(\w+)[^;]*\{')
DOCUMENT_WORDS = {'document', 'documents', 'doc', 'tab', 'jump'}
POSITION_RECORDS = re.compile(r'^(Tab|Prompt)')
# Numbers that only look like positions, each with the reason.
NOT_POSITIONS = {
    ('*', 'tab_size'): 'spaces per indentation level',
    # Built for one draw of one editor and gone with it; it holds its document itself.
    ('EditorContext', 'jump'): 'a byte offset in the drawn document',
    ('EditorContext', 'jump_chars'): 'how many characters the jump selects',
}


def not_a_position(record, member):
    return (record, member) in NOT_POSITIONS or ('*', member) in NOT_POSITIONS


def flagged_fields(src):
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith('.h'):
                continue
            path = os.path.join(dirpath, name)
            records = []  # (record name, brace depth of its body)
            depth = 0
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    code = line.split('//', 1)[0]
                    opened = RECORD.match(code)
                    if opened:
                        records.append((opened.group(1), depth + 1))
                    field = FIELD.match(code)
                    if field and records and depth == records[-1][1] and not opened:
                        record, type_, member = records[-1][0], field.group('type'), field.group('name')
                        words = set(member.split('_'))
                        named_as_document = bool(words & DOCUMENT_WORDS) and not member.endswith('_id')
                        if (WHOLE_NUMBER.search(type_) and not not_a_position(record, member) and
                                (named_as_document or POSITION_RECORDS.match(record))):
                            yield f'{os.path.relpath(path, os.path.dirname(src))}:{number}: {record}::{member} ({type_})'
                    depth += code.count('{') - code.count('}')
                    while records and depth < records[-1][1]:
                        records.pop()


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    found = list(flagged_fields(os.path.join(os.path.abspath(argv[1]), 'src')))
    for f in found:
        print(f'{f}: names a document by position; hold its DocumentId')
    if not found:
        print('no record names a document by its position')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
