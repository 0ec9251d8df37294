#!/usr/bin/env python3
"""The program as a screen reader meets it, through the desktop accessibility bus.

Starts its own X server (Xvfb) and its own D-Bus session, runs the program with
accessibility switched on, then through AT-SPI (the interface screen readers
use): walks the window's tree for controls without a name, checks the channel
table, moves in the grid with the keyboard and opens an editor, and checks
what a reader would say each time the focus moves. Then, listening as a
screen reader does: twenty moves in the grid each say the channel, the
column and the value (an empty channel says so); an editor opened on ten
cells is named each time, after everything else it said; a list's new value
is heard in the grid and in two dialogs; Escape in the tone editor leaves
the tone as it was.

Usage: atspi_walk.py <program> <program folder>
Exit codes: 0 passed, 1 failed, 77 skipped (no X server, D-Bus or AT-SPI here).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
DEADLINE_S = 80  # everything, so the test ends within about a minute and a half

# Roles of the controls a user operates; each must have a name.
INTERACTIVE = {
    "push button", "toggle button", "check box", "radio button", "combo box", "text",
    "password text", "spin button", "slider", "table", "tree table", "list", "tree",
    "page tab", "menu item", "check menu item", "radio menu item", "link",
}


def skip(reason):
    print("SKIP: " + reason, flush=True)
    return SKIP


def fail(reason):
    print("FAIL: " + reason, flush=True)
    return 1


def read_messages(folder):
    """Message texts of the English language file: number -> text."""
    texts = {}
    with open(os.path.join(folder, "language", "english.ini"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            key, sep, value = line.partition("=")
            if sep and key.strip().isdigit():
                texts[int(key.strip())] = value
    return texts


def start_xvfb():
    """A private X server; returns (process, display) or (None, reason)."""
    # -noreset: by default the server resets when its last client leaves (the
    # accessibility launcher is a short-lived client), and a program that
    # connects during the reset is refused.
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None, "Xvfb is not installed"
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(
        [xvfb, "-displayfd", str(write_end), "-screen", "0", "1400x900x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    import select
    while time.monotonic() < deadline and not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        if proc.poll() is not None:
            break
    os.close(read_end)
    if not number.strip():
        proc.kill()
        proc.wait()
        return None, "Xvfb did not start"
    return proc, ":" + number.decode().strip()


class Session:
    """The program under test and what the bus says about it."""

    def __init__(self, pyatspi, messages):
        self.pyatspi = pyatspi
        self.messages = messages
        self.focus_events = []
        # What a reader acts on, in order: (kind, role, name, source).
        self.heard = []
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(self.on_name, "object:property-change:accessible-name")
        pyatspi.Registry.registerEventListener(self.on_selection, "object:text-selection-changed")
        pyatspi.Registry.registerEventListener(self.on_showing, "object:state-changed:showing")
        pyatspi.Registry.registerEventListener(self.on_description,
                                               "object:property-change:accessible-description")

    def on_focus(self, event):
        if event.detail1 == 1:
            try:
                entry = (event.source.getRoleName(), event.source.name, event.source)
                self.focus_events.append(entry)
                self.heard.append(("focus",) + entry)
            except Exception:  # the object went away meanwhile
                pass

    def on_name(self, event):
        try:
            name = event.any_data if isinstance(event.any_data, str) else event.source.name
            self.heard.append(("name", event.source.getRoleName(), name, event.source))
        except Exception:
            pass

    def on_showing(self, event):
        try:
            self.heard.append(("showing", event.source.getRoleName(), event.detail1,
                               event.source))
        except Exception:
            pass

    def on_description(self, event):
        try:
            self.heard.append(("description", event.source.getRoleName(),
                               event.source.description, event.source))
        except Exception:
            pass

    def on_selection(self, event):
        try:
            self.heard.append(("selection", event.source.getRoleName(), event.source.name,
                               event.source))
        except Exception:
            pass

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while self.context.iteration(False):
                pass
            time.sleep(0.02)

    def wait_for(self, predicate, seconds):
        """Pumps bus events until predicate() holds; bounded."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while self.context.iteration(False):
                pass
            value = predicate()
            if value:
                return value
            time.sleep(0.05)
        return predicate()

    def shift_key(self, keysym_name):
        """The key with Shift held (Shift_L is key code 50 on the X server's
        standard keyboard map)."""
        self.pyatspi.Registry.generateKeyboardEvent(50, None, self.pyatspi.KEY_PRESS)
        try:
            self.key(keysym_name)
        finally:
            self.pyatspi.Registry.generateKeyboardEvent(50, None, self.pyatspi.KEY_RELEASE)

    def key(self, keysym_name):
        keysyms = {"Down": 0xFF54, "Right": 0xFF53, "Left": 0xFF51, "Up": 0xFF52,
                   "Return": 0xFF0D, "Escape": 0xFF1B, "End": 0xFF57, "Home": 0xFF50,
                   "Tab": 0xFF09, "Page_Down": 0xFF56, "Page_Up": 0xFF55}
        self.pyatspi.Registry.generateKeyboardEvent(keysyms[keysym_name], None,
                                                    self.pyatspi.KEY_SYM)


def find_app(pyatspi, name_part, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and (app.get_process_id() == pid or name_part in (app.name or "")):
                return app
        except Exception:
            continue
    return None


def walk(node, found, depth=0):
    """Every node below `node` except the cells of tables and lists."""
    if node is None or depth > 40:
        return
    found.append(node)
    role = node.getRoleName()
    if role in ("table", "tree table", "list", "tree"):
        # The cells are the table's data; only an open editor (after them) is walked.
        if node.childCount > 0:
            child = node.getChildAtIndex(node.childCount - 1)
            if child is not None and child.getRoleName() != "table cell":
                walk(child, found, depth + 1)
        return
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found, depth + 1)


def run_checks(program, home):
    try:
        import pyatspi
    except ImportError:
        return skip("python3-pyatspi is not installed for " + sys.executable)

    messages = read_messages(home)
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "KD52L_HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "LANG": "C.UTF-8",
    })
    log = open(os.path.join(home, "program.log"), "wb")
    proc = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        try:
            session = Session(pyatspi, messages)
        except Exception as e:  # no accessibility bus on this machine
            return skip("the accessibility bus cannot be reached: %s" % e)
        app = session.wait_for(lambda: find_app(pyatspi, "KD52L", proc.pid), 25)
        if app is None:
            if proc.poll() is not None:
                return fail("the program ended with %s before it appeared" % proc.returncode)
            return skip("the program never appeared on the accessibility bus")

        def main_frame():
            for i in range(app.childCount):
                w = app.getChildAtIndex(i)
                if w is not None and w.getRoleName() == "frame" and w.name.startswith("KD52L"):
                    return w
            return None

        def channel_table():
            frame = main_frame()
            if frame is None:
                return None
            nodes = []
            walk(frame, nodes)
            for n in nodes:
                if n.getRoleName() == "table" and n.name == messages[6800]:
                    return n
            return None

        table = session.wait_for(channel_table, 20)
        if table is None:
            return fail("no table named %r in the main window" % messages[6800])

        # 1. Names: every control a user operates has one.
        nodes = []
        walk(main_frame(), nodes)
        unnamed = []
        for n in nodes:
            states = n.getState()
            if not states.contains(pyatspi.STATE_SHOWING):
                continue
            if n.getRoleName() in INTERACTIVE and not (n.name or "").strip():
                unnamed.append("%s (%s)" % (n.getRoleName(), n.description))
        if unnamed:
            return fail("controls without a name: " + ", ".join(unnamed))
        print("named: %d nodes walked" % len(nodes), flush=True)

        # 2. The table: only rows and columns a sighted user sees.
        t = table.queryTable()
        if t.nColumns < 1 or t.nColumns > 13:
            return fail("the table has %d columns" % t.nColumns)
        if t.nRows not in (199, 200):
            return fail("the table has %d rows" % t.nRows)
        header = t.getColumnDescription(0)
        if header != messages[1101]:
            return fail("the first column is %r, not %r" % (header, messages[1101]))
        print("table: %d rows x %d columns" % (t.nRows, t.nColumns), flush=True)

        # 3. Keyboard: focus the grid, move with the arrows, hear each cell.
        # There is no window manager on this X server: a click activates the
        # window (as it would on a desktop) and puts the cursor on a cell.
        first = t.getAccessibleAt(0, 0)
        x, y, w, h = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b1c")
        if not session.wait_for(
                lambda: any(r == "table cell" for r, _, _ in session.focus_events), 10):
            return fail("a click on the grid put the focus on no cell: %r"
                        % (session.focus_events,))

        def last_focus():
            return session.focus_events[-1] if session.focus_events else (None, None, None)

        session.focus_events.clear()
        session.key("Down")
        if not session.wait_for(lambda: last_focus()[0] == "table cell", 10):
            return fail("Down said nothing: %r" % (session.focus_events,))
        role, name, cell = last_focus()
        index = cell.getIndexInParent()
        row, column = t.getRowAtIndex(index), t.getColumnAtIndex(index)
        print("Down: %s %r at row %d column %d, header %r"
              % (role, name, row, column, t.getColumnDescription(column)), flush=True)
        if t.getAccessibleAt(row, column) != cell:
            return fail("the focused cell is not the table's cell at its own row and column")

        session.focus_events.clear()
        session.key("Right")
        if not session.wait_for(lambda: last_focus()[0] == "table cell", 10):
            return fail("Right said nothing")
        _, _, right = last_focus()
        if t.getColumnAtIndex(right.getIndexInParent()) != column + 1:
            return fail("Right did not move one column")
        # End stops on the last column with data, under a caption, never on an
        # empty spare column.
        session.focus_events.clear()
        session.key("End")
        if not session.wait_for(lambda: last_focus()[0] == "table cell", 10):
            return fail("End said nothing")
        end_column = t.getColumnAtIndex(last_focus()[2].getIndexInParent())
        if end_column != t.nColumns - 1 or not t.getColumnDescription(end_column):
            return fail("End went to column %d of %d" % (end_column, t.nColumns))
        print("End: %r under %r" % (last_focus()[1], t.getColumnDescription(end_column)),
              flush=True)
        session.key("Home")
        session.wait_for(lambda: last_focus()[2] is not None and
                         t.getColumnAtIndex(last_focus()[2].getIndexInParent()) == column, 10)

        # 4. An editor: Enter opens it, named by column and channel, under the table.
        channel = t.getRowDescription(row)
        expected = messages[6801].replace("%1", messages[1101]).replace("%2", channel)
        session.focus_events.clear()
        session.key("Return")
        editor = session.wait_for(
            lambda: next((e for e in session.focus_events if e[0] in ("text", "combo box")),
                         None), 10)
        if not editor:
            return fail("Enter opened no editor: %r" % (session.focus_events,))
        role, name, node = editor
        print("Enter: %s %r" % (role, name), flush=True)
        # What it holds is readable too: the text, or the chosen entry, which
        # a list says with its name ("RX Frequency, channel 1: 149.02500").
        if role == "text":
            held = node.queryText().getText(0, -1)
        else:
            held = node.description
            if held:
                expected = messages[7801].replace("%1", expected).replace("%2", held)
        if name != expected:
            return fail("the editor is named %r, not %r" % (name, expected))
        cell_text = t.getAccessibleAt(row, column).name
        if held != cell_text:
            return fail("the editor holds %r, the cell shows %r" % (held, cell_text))
        parent = node.parent
        if parent is None or parent.name != messages[6800] or parent.getRoleName() != "table":
            return fail("the editor's parent is %r, not the table" % (parent,))
        if parent.getChildAtIndex(node.getIndexInParent()) != node:
            return fail("the table does not hand out the editor at its index")

        # 5. Escape closes it and the reader is back on the same cell.
        session.focus_events.clear()
        session.key("Escape")
        back = session.wait_for(
            lambda: next((e for e in reversed(session.focus_events) if e[0] == "table cell"),
                         None), 10)
        if not back:
            return fail("after Escape the focus went nowhere: %r" % (session.focus_events,))
        if (t.getRowAtIndex(back[2].getIndexInParent()),
                t.getColumnAtIndex(back[2].getIndexInParent())) != (row, column):
            return fail("after Escape the focus is not on the edited cell")
        print("Escape: back on %r" % back[1], flush=True)

        failure = listen_checks(session, pyatspi, messages, app, main_frame, t)
        if failure:
            return fail(failure)
        if proc.poll() is not None:
            return fail("the program ended during the walk")
        print("PASS", flush=True)
        return 0
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        log.close()




def plain(caption):
    """A caption as a reader hears it: without its access-key marks."""
    text = caption.replace("&&", "\0")
    for key in ("(&", "（&"):
        at = text.find(key)
        if at >= 0 and text.endswith((")", "）")):
            text = text[:at].rstrip()
    return text.replace("&", "").replace("\0", "&").strip()


def listen_checks(session, pyatspi, messages, app, main_frame, t):
    """The reader's side: what is heard when the user moves, opens editors and
    chooses values. Returns a failure text, or None."""

    def cell_of(source):
        index = source.getIndexInParent()
        return t.getRowAtIndex(index), t.getColumnAtIndex(index)

    def where(row, column):
        label = t.getRowDescription(row)
        caption = t.getColumnDescription(column)
        if label == "VFO":
            return messages[6802].replace("%1", caption)
        return messages[6801].replace("%1", caption).replace("%2", label)

    def not_in_use(label):
        return messages[7800].replace("%1", label)

    def with_value(name, value):
        return messages[7801].replace("%1", name).replace("%2", value) if value else name

    def heard_since(mark, kind=None, role=None):
        return [h for h in session.heard[mark:]
                if (kind is None or h[0] == kind) and (role is None or h[1] in role)]

    def last_cell_focus(mark):
        found = heard_since(mark, "focus", ("table cell",))
        return found[-1] if found else None

    def focused_cell():
        for h in reversed(session.heard):
            if h[0] == "focus":
                return cell_of(h[3]) if h[1] == "table cell" else None
        return None

    def click_cell(row, column):
        """Moves the focus to the cell with the arrow keys, as a user does."""
        for _ in range(400):
            at = focused_cell()
            if at is None:
                return False
            if at == (row, column):
                return True
            key = ("Down" if at[0] < row else "Up") if at[0] != row else \
                ("Right" if at[1] < column else "Left")
            mark = len(session.heard)
            session.key(key)
            if not session.wait_for(lambda: last_cell_focus(mark), 10):
                return False
        return False

    def open_editor():
        """Enter on the current cell: the editor's events once it is named."""
        mark = len(session.heard)
        session.key("Return")
        return mark, session.wait_for(
            lambda: next((h for h in heard_since(mark, "focus", ("text", "combo box"))), None), 10)

    def close_editor():
        mark = len(session.heard)
        session.key("Escape")
        return session.wait_for(lambda: last_cell_focus(mark), 10)

    def in_use(row):
        """Whether the row's channel is in use, by its receive cell: a channel in
        use always shows a frequency there."""
        import re
        return bool(re.fullmatch(r"\d+\.\d+", t.getAccessibleAt(row, 0).name or ""))

    # 6. Twenty moves from channel 1, each heard with channel, column and value:
    # down, a page down to the empty channels, across, and back up.
    first_row = next(r for r in range(t.nRows) if t.getRowDescription(r) == "1")
    if not click_cell(first_row, 0):
        return "a click on the grid's cell did not put the focus there"
    moves_start = len(session.heard)
    moves = ["Down"] * 4 + ["Page_Down"] * 4 + ["Down"] * 2 + ["Right"] * 4 + ["Up"] * 2 + \
        ["Page_Up"] * 4
    empty_heard = 0
    for n, key in enumerate(moves):
        mark = len(session.heard)
        session.key(key)
        focus = session.wait_for(lambda: last_cell_focus(mark), 10)
        if not focus:
            return "move %d (%s) said nothing" % (n + 1, key)
        row, column = cell_of(focus[3])
        label = t.getRowDescription(row)
        name, description = focus[2], focus[3].description
        if description != where(row, column):
            return ("move %d: the cell at channel %s, %r is described as %r"
                    % (n + 1, label, t.getColumnDescription(column), description))
        if label == "VFO" or in_use(row):
            if not name or name == not_in_use(label):
                return "move %d: channel %s in use says %r" % (n + 1, label, name)
        elif name != not_in_use(label):
            return "move %d: empty channel %s says %r" % (n + 1, label, name)
        else:
            empty_heard += 1
    if empty_heard == 0:
        return "the moves never reached an empty channel"
    # Paging scrolled the grid: the cells that came into view said so, and
    # those that left it too, so a reader does not keep leaving them out.
    showing = heard_since(moves_start, "showing", ("table cell",))
    if not any(h[2] == 1 for h in showing) or not any(h[2] == 0 for h in showing):
        return "scrolling the grid told no cell that it came into view or left it"
    print("moves: 20 heard with channel, column and value (%d on empty channels)" % empty_heard,
          flush=True)

    # 6b. Shift+arrows select channels: the cell the user is on says how many.
    mark = len(session.heard)
    session.shift_key("Down")
    session.shift_key("Down")
    three = messages[7802].replace("%1", "3")
    told = session.wait_for(
        lambda: next((h for h in heard_since(mark, "description", ("table cell",))
                      if (h[2] or "").endswith(three)), None), 10)
    if not told:
        return "selecting three channels was not told: %r" % (
            [h[2] for h in heard_since(mark, "description")],)
    print("selection: %r" % told[2], flush=True)
    mark = len(session.heard)
    session.key("Down")
    if not session.wait_for(
            lambda: next((h for h in heard_since(mark, "description", ("table cell",))
                          if not (h[2] or "").endswith(three)), None), 10):
        return "back to one channel was not told"

    # 7. An editor opened on ten different cells is named each time, and its
    # name is the last thing it says after it took the focus.
    cells = [(first_row, c) for c in range(t.nColumns)]
    cells += [(first_row + k, 0) for k in range(1, 4)]
    opened = 0
    for row, column in cells:
        if opened == 10:
            break
        if not click_cell(row, column):
            return "a click did not reach the cell at %d, %d" % (row, column)
        mark, editor = open_editor()
        if not editor:
            return "Enter on channel %s, %r opened no editor" % (
                t.getRowDescription(row), t.getColumnDescription(column))
        expected = where(row, column)
        about = [h for h in session.heard[mark:] if h[3] == editor[3]]
        named = [h for h in about if h[0] in ("focus", "name")]
        if not named or not named[-1][2].startswith(expected):
            return "the editor on %r was heard as %r" % (expected, [h[2] for h in named])
        if about[-1][0] == "selection":
            return "the editor on %r ended on a selection, not on its name" % expected
        opened += 1
        if not close_editor():
            return "Escape in the editor on %r went nowhere" % expected
    print("editors: %d named each time" % opened, flush=True)

    # 8. A list's value in the grid: heard at every change, with the value.
    last = t.nColumns - 1
    if not click_cell(first_row, last):
        return "a click did not reach the last column"
    before = t.getAccessibleAt(first_row, last).name
    mark, editor = open_editor()
    if not editor or editor[1] != "combo box":
        return "the last column opened no list"
    combo = editor[3]
    if combo.name != with_value(where(first_row, last), before):
        return "the list opened as %r, not with its value %r" % (combo.name, before)
    mark = len(session.heard)
    session.key("Down")
    change = session.wait_for(
        lambda: next((h for h in heard_since(mark, "name") if h[3] == combo), None), 10)
    if not change or change[2] == with_value(where(first_row, last), before) or \
            not change[2].startswith(with_value(where(first_row, last), "x")[:-1]):
        return "Down in the list was heard as %r" % (change,)
    print("grid list: %r" % change[2], flush=True)
    close_editor()
    if t.getAccessibleAt(first_row, last).name != before:
        return "Escape in a list stored its value"

    # 9. The same in two dialogs.
    def menu_item(number):
        wanted = plain(messages[number])
        nodes = []
        stack = [main_frame()]
        while stack:
            n = stack.pop()
            if n is None:
                continue
            if n.getRoleName() in ("menu item", "check menu item") and plain(n.name) == wanted:
                return n
            if n.getRoleName() in ("table",):
                continue
            stack.extend(n.getChildAtIndex(i) for i in range(n.childCount))
        return None

    for number in (1021, 2401):
        item = menu_item(number)
        if item is None:
            return "no menu item %r" % plain(messages[number])
        # The entry opens a modal dialog before the program answers the call:
        # a short wait for the answer, then the dialog is looked for.
        pyatspi.setTimeout(1000, 15000)
        try:
            item.queryAction().doAction(0)
        except Exception:
            pass
        finally:
            pyatspi.setTimeout(25000, 15000)

        def dialog():
            for i in range(app.childCount):
                w = app.getChildAtIndex(i)
                if w is not None and w.getRoleName() == "dialog" and \
                        w.getState().contains(pyatspi.STATE_SHOWING):
                    return w
            return None

        window = session.wait_for(dialog, 10)
        if window is None:
            return "%r opened no dialog" % plain(messages[number])
        lists = []
        stack = [window]
        while stack:
            n = stack.pop()
            if n is None:
                continue
            states = n.getState()
            if n.getRoleName() == "combo box" and states.contains(pyatspi.STATE_SHOWING) and \
                    states.contains(pyatspi.STATE_ENABLED):
                lists.append(n)
                continue
            stack.extend(n.getChildAtIndex(i) for i in range(n.childCount))
        if not lists:
            return "the dialog %r has no list" % window.name
        combo = lists[0]
        mark = len(session.heard)
        combo.queryComponent().grabFocus()
        # (A list that has the focus already says nothing new.)
        focus = session.wait_for(
            lambda: next((h for h in heard_since(mark, "focus") if h[3] == combo), None) or
            combo.getState().contains(pyatspi.STATE_FOCUSED), 10)
        if not focus:
            return "the first list of %r took no focus" % window.name
        old = combo.name
        change = None
        for key in ("Down", "Up"):  # Up where the list stands on its last entry
            mark = len(session.heard)
            session.key(key)
            change = session.wait_for(
                lambda: next((h for h in heard_since(mark, "name") if h[3] == combo), None), 3)
            if change:
                break
        if not change or change[2] == old or not old or combo.name != change[2]:
            return "Down in the list %r of %r was heard as %r" % (old, window.name, change)
        print("dialog %r: list %r heard as %r" % (window.name, old, change[2]), flush=True)
        session.key("Escape")
        if not session.wait_for(lambda: dialog() is None, 10):
            return "Escape did not close %r" % window.name

    # 10. Escape in the tone editor, in its second stage, leaves the tone as it was.
    tone = t.nColumns - 3
    if not click_cell(first_row, tone):
        return "a click did not reach the tone column"
    before = t.getAccessibleAt(first_row, tone).name
    mark, editor = open_editor()
    if not editor or editor[1] != "combo box":
        return "the tone column opened no list"
    type_list = editor[3]
    mark = len(session.heard)
    session.key("Down")  # a tone type: the tone's own list opens
    second = session.wait_for(
        lambda: next((h for h in heard_since(mark, "focus", ("combo box",))
                      if h[3] != type_list), None), 10)
    if not second:
        return "choosing a tone type opened no second list"
    session.key("Down")
    session.key("Down")
    back = close_editor()
    if not back or cell_of(back[3]) != (first_row, tone):
        return "Escape in the tone list did not go back to its cell"
    after = t.getAccessibleAt(first_row, tone).name
    if after != before:
        return "Escape in the tone editor changed the tone from %r to %r" % (before, after)
    print("tone editor: Escape kept %r" % after, flush=True)
    return None


def make_home(folder, home):
    for name in os.listdir(folder):
        source = os.path.join(folder, name)
        if name == "language" or name == "Init":
            shutil.copytree(source, os.path.join(home, name))
        elif name.lower().endswith(".jpg"):
            shutil.copy(source, home)
    with open(os.path.join(home, "language", "mysetup.ini"), "w") as f:
        f.write("[language]\nIsFirstRun=0\ncomPort=0\n")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, folder = sys.argv[1], sys.argv[2]
    if os.environ.get("KD52L_ATSPI_INNER") == "1":
        return run_checks(program, os.environ["KD52L_ATSPI_HOME"])
    runner = shutil.which("dbus-run-session")
    if not runner:
        return skip("dbus-run-session is not installed")
    # The X server first: the session bus and the accessibility services it
    # starts (the registry sends the test's key presses) need its display.
    xvfb, display = start_xvfb()
    if xvfb is None:
        return skip(display)
    try:
        return in_session(runner, program, folder, display)
    finally:
        xvfb.terminate()
        try:
            xvfb.wait(5)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()


def in_session(runner, program, folder, display):
    with tempfile.TemporaryDirectory() as home:
        make_home(folder, home)
        env = dict(os.environ, KD52L_ATSPI_INNER="1", KD52L_ATSPI_HOME=home, DISPLAY=display)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        proc = subprocess.Popen([runner, "--", sys.executable, os.path.abspath(__file__),
                                 program, folder], env=env, start_new_session=True)
        try:
            code = proc.wait(DEADLINE_S + 10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            return fail("the walk did not end within %d s" % (DEADLINE_S + 10))
        finally:
            # Whatever the session started (bus launcher, registry) ends with it.
            try:
                os.killpg(proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if code not in (0, 1, SKIP):
            code = fail("the walk ended with code %d" % code)
        if code == 1:
            print_program_log(home)
        return code


def print_program_log(home):
    """What the program printed, so a failure elsewhere can be understood."""
    try:
        with open(os.path.join(home, "program.log"), "rb") as f:
            text = f.read()[-6000:].decode("utf-8", "replace")
    except OSError:
        return
    print("--- the program's output ---", flush=True)
    print(text.rstrip() or "(nothing)", flush=True)


if __name__ == "__main__":
    sys.exit(main())
