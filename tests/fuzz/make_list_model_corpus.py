# Writes the seed inputs of the list model fuzz target, each a named scenario spelt in the
# target's step encoding (see list_model_fuzz.cpp). Run it again after changing that encoding:
#   python3 tests/fuzz/make_list_model_corpus.py tests/fuzz/corpus/list_model
import os, sys
out = sys.argv[1]
os.makedirs(out, exist_ok=True)

class Seed:
    def __init__(self):
        self.b = bytearray(); self.rows = 0; self.cols = 0
    def pick(self, low, high, value):
        span = high - low + 1
        raw = (value - low) % span
        if span > 256: self.b += bytes([raw & 255, raw >> 8])
        else: self.b.append(raw)
    def text(self, s=b''):
        self.b.append(len(s)); self.b += s
    def long_text(self, blocks, letter=0):
        self.b += bytes([250 + letter % 6, blocks])
    def row_arg(self, row): self.pick(-1, self.rows + 2, row)
    def add_column(self, title=b'', position=0, width=50, align=0):
        self.b.append(7); self.pick(-1, self.cols + 2, position); self.text(title)
        self.pick(-5, 300, width); self.pick(0, 2, align); self.cols += 1
    def delete_column(self, c):
        self.b.append(8); self.pick(0, self.cols + 1, c); self.cols -= 1
    def insert(self, position, t=b''):
        self.b.append(0); self.row_arg(position); self.text(t); self.pick(-1, 3, -1); self.b.append(0)
        if self.cols: self.rows += 1
    def append(self, k):
        self.b.append(1); self.pick(1, 32, k)
        if self.cols: self.rows += k
    def delete(self, row):
        self.b.append(2); self.row_arg(row); self.rows -= 1
    def delete_all(self):
        self.b += bytes([3, 0]); self.rows = 0
    def select(self, row): self.b.append(4); self.row_arg(row)
    def deselect(self, row): self.b.append(5); self.row_arg(row)
    def focus(self, row): self.b.append(6); self.row_arg(row)
    def press(self, row, x=60, y=60, right=False, ctrl=False, shift=False, action=0):
        self.b.append(9); self.row_arg(row); self.pick(0, 60, x); self.pick(0, 60, y)
        self.b.append((1 if right else 0) | (2 if ctrl else 0) | (4 if shift else 0))
        if action == 0: self.pick(0, 7, 0)
        else: self.pick(0, 7, 7); self.pick(1, 2, action)
    def release(self, row, right=False):
        self.b.append(11); self.row_arg(row); self.b.append(1 if right else 0)
    def move(self, row, col, delete_in_routine=False):
        self.b.append(12); self.pick(0, 7, 7 if delete_in_routine else 0)
        self.row_arg(row); self.pick(0, self.cols + 1, col)
    def leave(self): self.b.append(13)
    def mode(self, which, value): self.b += bytes([14, which, value])
    def set_text(self, row, col, t=None, long_blocks=None):
        self.b.append(15); self.row_arg(row); self.pick(0, self.cols + 1, col)
        if long_blocks is not None: self.long_text(long_blocks, row)
        else: self.text(t)
    def box(self, row, x, y): self.b.append(16); self.row_arg(row); self.pick(0, 50, x); self.pick(0, 50, y)
    def view(self, first, span, offset=0):
        self.b.append(17); self.pick(0, self.rows + 1, first); self.pick(0, 40, span); self.pick(0, 40, offset)
    def check(self, row, v): self.b.append(18); self.row_arg(row); self.pick(0, 2, v)
    def find(self, t, first, exact, col):
        self.b.append(19); self.text(t); self.b.append(0); self.row_arg(first); self.b.append(1 if exact else 0)
        self.pick(-1, self.cols + 1, col)
    def write(self, name):
        open(os.path.join(out, name), 'wb').write(bytes(self.b))

s = Seed(); s.add_column(b'ID', width=45, align=1); s.add_column(b'words', width=196, align=1)
for i in range(8): s.append(32)
for r in (1, 100, 256): s.set_text(r, 2, b'\xc1\xac\xd2\xc2\xc8\xb9 ' + str(r).encode())
s.view(230, 20); s.find(b'256', 1, True, 1); s.find(b'\xd2\xc2', 1, False, -1)
s.delete_all(); s.append(5); s.write('harvest_append')

s = Seed(); s.add_column(b'a'); s.add_column(b'b'); s.append(20); s.mode(0, 0); s.view(1, 15)
s.press(3); s.press(7, shift=True); s.press(5, ctrl=True); s.press(12, ctrl=True)
s.insert(2, b'new'); s.press(9, right=True); s.press(15, right=True); s.delete(4)
s.press(2, ctrl=True, shift=True); s.select(18); s.deselect(3); s.focus(6); s.press(1, shift=True)
s.release(1); s.release(1, right=True); s.write('multiple_selection')

s = Seed(); s.add_column(b'x'); s.append(10); s.press(4, shift=True)  # shift with no focused row (single mode: plain press)
s.mode(0, 0); s.press(4, shift=True); s.focus(0); s.press(8, shift=True); s.press(2, shift=True)
s.write('shift_without_focus')

s = Seed(); s.add_column(b'c'); s.add_column(b'd'); s.append(6); s.mode(2, 1); s.view(1, 6, offset=10)
s.box(2, 20, 20); s.box(3, 20, 40); s.press(2, x=12, y=25); s.press(3, x=15, y=45, right=True)
s.press(2, x=40, y=25); s.check(5, 1); s.check(5, 0); s.mode(0, 0); s.press(3, x=10, y=40, ctrl=True)
s.write('check_boxes')

s = Seed(); s.add_column(b'h'); s.append(12); s.view(1, 12)
for r in (3, 3, 5, 0, 7): s.move(r, 1)
s.leave(); s.mode(1, 1); s.move(4, 1); s.move(6, 1); s.move(6, 1); s.mode(1, 0); s.move(9, 1); s.move(2, 1)
s.move(0, 1); s.write('hover_and_hot_tracking')

s = Seed(); s.add_column(b'l'); s.add_column(b'm'); s.append(30)
for i in range(60): s.set_text(i % 30 + 1, 2, long_blocks=(i * 37) % 240 + 1)
for i in range(30): s.set_text(i + 1, 2, b'short')
s.delete(5); s.delete(1); s.write('overwritten_long_texts')

s = Seed(); s.add_column(b'p'); s.append(8); s.set_text(3, 1, b'three'); s.add_column(b'q', position=1)
s.add_column(b'r', position=2, align=2); s.delete_column(1); s.delete_column(2); s.delete_column(1)
s.insert(0, b'none'); s.add_column(b's'); s.insert(0, b'one'); s.write('columns')

s = Seed(); s.add_column(b'z'); s.append(10); s.mode(0, 0); s.view(1, 10)
s.press(4, action=1); s.press(4, ctrl=True, action=1); s.press(2, action=2); s.append(3)
s.mode(1, 1); s.move(2, 1, delete_in_routine=True); s.write('routines_change_the_list')
