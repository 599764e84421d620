#!/usr/bin/env python3
"""Fails when an ImGui widget id is made from a document's tab position.

ImGui remembers a widget's state (a scroll place, a panel's width, a held button) under its
id. An id made from a tab position hands that state to whichever document moves into the
place when a tab to its left closes, so a document's widgets are named by its DocumentId.
Read from the sources under src/, an id is flagged when a number it is made from is
  - taken from the document list in the same function: the counter of a loop bounded by a
    document list's size, an index into one (`documents[i]`), or what document_position()
    or active_position() gave; or
  - named as a place: `index`, `idx`, `position`, `pos`, `place` or `tab` (also as a member,
    `frame.index`), or a document's place (`doc_index`, `active_tab`, `document_position`),
but never when it is an id: a name ending in "id", or the `.value` of a DocumentId.
An id is the argument of PushID, GetID, BeginChild and the other calls below, or a string
made with std::to_string / std::format in a statement that makes one (such a call, a "##"
label, or a variable named id, ..._id or ..._label).

Usage: document_widget_ids.py <project dir>   (the folder that holds src/)
"""
import os
import re
import sys

ID_CALLS = re.compile(r'\b(PushID|GetID|GetIDWithSeed|BeginChild|BeginChildFrame|BeginTable|OpenPopup|BeginPopup|'
                      r'BeginPopupContextItem|BeginPopupContextWindow|BeginTabItem|Begin|InvisibleButton|TreeNode|'
                      r'TreeNodeEx|CollapsingHeader|BeginCombo|Selectable|Button)\s*\(')
STRING_MAKERS = re.compile(r'\b(?:std::to_string|std::format|fmt::format)\s*\(')
ID_VARIABLE = re.compile(r'\b(id|\w+_id|label|\w+_label)\s*(?:=|\{|\()')
PLACE_WORDS = {'index', 'idx', 'position', 'pos', 'place', 'tab'}
DOCUMENT_WORDS = {'doc', 'docs', 'document', 'documents', 'tab', 'tabs'}
DOCUMENT_LISTS = r'(?:\w+(?:\.|->))*(?:documents|docs|tabs)'
# Words of an expression that are never the number itself.
NOT_NUMBERS = {'std', 'to_string', 'format', 'fmt', 'c_str', 'data', 'static_cast', 'int', 'unsigned', 'long',
               'size_t', 'uint64_t', 'uint32_t', 'int64_t', 'int32_t', 'ImGuiID', 'ImGui', 'const', 'char',
               'string', 'value'}
# Ids that only look like positions, each with the reason: (file name, number) -> why.
NOT_POSITIONS = {
    ('about_view.cpp', 'index'): "the About window's links, a fixed list",
}


def code_only(text):
    """The text with comments blanked and every string literal reduced to "" (or "##" when it
    held one), so expressions can be read without quoted words in them. Lines keep their numbers."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            open_at = text.find('(', i + 2)
            delim = text[i + 2:open_at]
            close = text.find(')' + delim + '"', open_at)
            close = n if close < 0 else close + len(delim) + 2
            body = text[i:close]
            out.append('"##"' if '##' in body else '""')
            out.append('\n' * body.count('\n'))
            i = close
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            body = text[i:j + 1]
            out.append(('"##"' if '##' in body else '""') if c == '"' else "' '")
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def units(code):
    """(first line, text) of each top-level block: a function body with its signature, or a
    record. Namespaces and extern "C" blocks are looked into."""
    found = []
    depth = 0
    namespaces = []  # depths of open namespace braces
    start = 0
    unit_depth = None
    for i, c in enumerate(code):
        if c == '{':
            if unit_depth is None:
                head = code[start:i]
                if re.search(r'\b(namespace(\s+[\w:]+)?|extern\s*"")\s*$', head):
                    namespaces.append(depth)
                    depth += 1
                    start = i + 1
                    continue
                unit_depth = depth
            depth += 1
        elif c == '}':
            depth -= 1
            if namespaces and depth == namespaces[-1] and unit_depth is None:
                namespaces.pop()
                start = i + 1
            elif unit_depth is not None and depth == unit_depth:
                found.append((code.count('\n', 0, start) + 1, code[start:i + 1]))
                unit_depth = None
                start = i + 1
        elif c == ';' and unit_depth is None:
            start = i + 1
    return found


def call_arguments(text, open_paren):
    """The text between the parenthesis at `open_paren` and its partner."""
    depth = 0
    for j in range(open_paren, len(text)):
        if text[j] in '([{':
            depth += 1
        elif text[j] in ')]}':
            depth -= 1
            if depth == 0:
                return text[open_paren + 1:j]
    return text[open_paren + 1:]


def numbers_in(expression):
    """The names an expression reads a value from: for a member chain `a.b.c` its last name;
    calls, types and literals left out. A DocumentId's `.value` or an ..._id is left out too."""
    names = []
    # A subscript picks an element: what is read is the element (or its member), not the index.
    while True:
        inner = re.sub(r'\[[^\[\]]*\]', '', expression)
        if inner == expression:
            break
        expression = inner
    for m in re.finditer(r'[A-Za-z_]\w*(?:\s*(?:\.|->|::)\s*[A-Za-z_]\w*)*', expression):
        rest = expression[m.end():].lstrip()
        if rest.startswith('(') or rest.startswith('<'):
            continue  # a call, or a cast's or template's name
        parts = re.split(r'\s*(?:\.|->|::)\s*', m.group(0))
        if len(parts) >= 2 and parts[-1] == 'value':
            continue  # the number inside an id
        name = parts[-1]
        if name in NOT_NUMBERS or name.isupper() or name.lower() == 'id' or name.lower().endswith('_id'):
            continue  # a constant, or an id
        names.append(name)
    return names


def positions_of(unit):
    """Names the function takes from a document list."""
    found = set()
    for m in re.finditer(r'\bfor\s*\(\s*(?:[\w:<>]+\s+)?(\w+)\s*=[^;]*;\s*\1\s*(?:<|!=)\s*([^;]*);', unit):
        if re.search(r'\b' + DOCUMENT_LISTS + r'\s*(?:\.|->)\s*size\s*\(', m.group(2)):
            found.add(m.group(1))
    for m in re.finditer(r'\b' + DOCUMENT_LISTS + r'\s*\[\s*\*?\s*(\w+)\s*\]', unit):
        found.add(m.group(1))
    for m in re.finditer(r'\b(\w+)\s*(?:=|\{|\()\s*\*?\s*(?:document_position|active_position)\s*\(', unit):
        found.add(m.group(1))
    return found


def named_as_place(name):
    """A place by itself (`index`, `pos`, `tab`), or a document's (`doc_index`, `active_tab`)."""
    words = set(name.lower().split('_'))
    return name.lower() in PLACE_WORDS or bool(words & PLACE_WORDS and words & DOCUMENT_WORDS)


def id_expressions(statement):
    """The expressions a statement makes widget ids from."""
    exprs = []
    makes_id = bool(ID_CALLS.search(statement)) or '"##"' in statement or bool(ID_VARIABLE.search(statement))
    for m in ID_CALLS.finditer(statement):
        args = call_arguments(statement, m.end() - 1)
        first = args
        depth = 0
        for k, c in enumerate(args):
            if c in '([{<':
                depth += 1
            elif c in ')]}>':
                depth -= 1
            elif c == ',' and depth == 0:
                first = args[:k]
                break
        if m.group(1) == 'PushID' or not STRING_MAKERS.search(first):
            exprs.append(first if m.group(1) != 'PushID' else args)
    if makes_id:
        for m in STRING_MAKERS.finditer(statement):
            exprs.append(call_arguments(statement, m.end() - 1))
    return exprs


def flagged_ids(src):
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                code = code_only(f.read())
            for first_line, unit in units(code):
                positions = positions_of(unit)
                line = first_line
                for statement in re.split(r'(?<=[;{}])', unit):
                    for expression in id_expressions(statement):
                        for number in numbers_in(expression):
                            if (name, number) in NOT_POSITIONS:
                                continue
                            if number in positions or named_as_place(number):
                                at = line + statement[:statement.find(expression)].count('\n')
                                shown = ' '.join(expression.split())
                                yield f'{os.path.relpath(path, os.path.dirname(src))}:{at}: {number} in {shown}'
                    line += statement.count('\n')


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    found = sorted(set(flagged_ids(os.path.join(os.path.abspath(argv[1]), 'src'))))
    for f in found:
        print(f'{f}: a widget id made from a tab position; make it from the DocumentId')
    if not found:
        print('no widget id is made from a tab position')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
