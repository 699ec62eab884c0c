# Writes the seed inputs of the harvest state fuzz target: state files as the harvest writes
# them (see app/harvest/harvest_state.h), whole and grown by saves, and some cut off or foreign. Run it
# again after changing the format:
#   python3 tests/fuzz/make_harvest_state_corpus.py tests/fuzz/corpus/harvest_state
import os, sys, zlib
out = sys.argv[1]
os.makedirs(out, exist_ok=True)

def field(b): return str(len(b)).encode() + b':' + b + b','
def num(n): return field(str(n).encode())
def record(tag, payload):
    return b'%s %d %08x\n' % (tag, len(payload), zlib.crc32(payload)) + payload + b'\n'
def harvest(seeds, base=0, fmt=b'gbk-crlf'):
    return record(b'H', field(fmt) + num(base) + num(len(seeds)) + b''.join(map(field, seeds)))
def seed(n, first_row, offset): return record(b'S', num(n) + num(first_row) + num(offset))
def words(pairs): return record(b'W', b''.join(num(d) + field(w) for d, w in pairs))
def unwritten(pairs): return record(b'X', b''.join(num(d) + field(w) for d, w in pairs))
def rules(pairs): return record(b'R', b''.join(field(n) + field(v) for n, v in pairs))
def finished(): return record(b'E', b'')
def point(cursor, count, next_row, length):
    return record(b'C', num(cursor) + num(count) + num(next_row) + num(length))
head = b'lw-harvest-state 2\n'
gbk = lambda s: s.encode('gbk')
seeds = [gbk('连衣裙'), b'Red Dress', b'', b'a,b:c\r']

files = {
    'fresh_seed': head + harvest(seeds) + seed(1, 1, 0) + point(0, 0, 1, 0),
    'whole': head + harvest(seeds, 17) + seed(2, 6, 60) +
             words([(1, b'reddress 1'), (1, gbk('红 裙')), (2, b'12:3,')]) + point(2, 3, 9, 99),
    'grown_by_saves': head + harvest(seeds[:2]) + seed(1, 1, 0) + point(0, 0, 1, 0) +
                      words([(1, gbk('连衣裙 夏')), (1, gbk('连衣裙 长'))]) + point(1, 2, 3, 26) +
                      words([(2, gbk('连衣裙 夏 白'))]) + point(3, 3, 4, 41) + point(4, 3, 4, 41),
    'two_seeds': head + harvest(seeds) + seed(1, 1, 0) + point(0, 0, 1, 0) +
                 seed(2, 1, 0) + words([(1, b'x')]) + point(1, 1, 2, 3),
}
files['cut_in_a_save'] = files['grown_by_saves'][:-9]
files['version_1'] = b'lw-harvest-state 1\n' + files['grown_by_saves'][len(head):]
files['rules_and_unwritten'] = (head + harvest(seeds[:2]) + rules([(b'exclude', gbk('二手')), (b'max_depth', b'2')]) +
                                seed(1, 1, 0) + words([(1, gbk('连衣裙 夏'))]) +
                                unwritten([(1, gbk('连衣裙 二手'))]) + point(1, 2, 2, 13) + finished())
files['zeros_after_a_save'] = files['grown_by_saves'] + b'\0' * 64
files['another_version'] = b'lw-harvest-state 3\n' + files['whole'][len(head):]
for name, data in files.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
