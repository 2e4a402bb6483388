#!/usr/bin/env python3
"""A second, independent computation of the translation page's token, used to
cross-check the table the C++ tests pin. Prints each vector and exits non-zero
when one differs from the table."""
import sys

TABLE = [
    ("1.2", "", "294923.294922"),
    ("0.0", "a", "529740.529740"),
    ("406398.2087938574", "a", "561721.958791"),
    ("406398.2087938574", "ab", "803144.684598"),
    ("406398.2087938574", "Hello", "62947.444061"),
    ("406398.2087938574", "你好", "916876.773874"),
    ("406398.2087938574", "é😀", "145062.263640"),
    ("12x.5", "z", "98984.98984"),
]


def to_int32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v >= 1 << 31 else v


def number(text):
    try:
        return to_int32(int(text.strip()))
    except ValueError:
        return 0


def mix(a, ops):
    for k in range(0, len(ops) - 2, 3):
        c = ops[k + 2]
        d = ord(c) - 87 if c.isalpha() else int(c)
        s = a >> d if ops[k + 1] == "+" else a << d
        a = (a + s) & 0xFFFFFFFF if ops[k] == "+" else a ^ s
    return to_int32(a)


def token(seed, text):
    head, tail = seed.split(".", 1)
    first, second = number(head), number(tail)
    units = list(text.encode("utf-16-le"))
    units = [units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)]
    data = []
    i = 0
    while i < len(units):
        u = units[i]
        if u < 0x80:
            data.append(u)
        elif u < 0x800:
            data += [u >> 6 | 0xC0, (u & 0x3F) | 0x80]
        elif (u & 0xFC00) == 0xD800 and i + 1 < len(units) and (units[i + 1] & 0xFC00) == 0xDC00:
            i += 1
            data += [0xF0, 0x80, (units[i] & 0x3F) | 0x80]
        else:
            data += [u >> 12 | 0xE0, (u >> 6 & 0x3F) | 0x80, (u & 0x3F) | 0x80]
        i += 1
    data += [0] * (3 * len(units) - len(data))
    a = first
    for b in data:
        a = mix(a + b, "+-a^+6")
    a = mix(a, "+-3^+b+-f") ^ second
    if a < 0:
        a = (a & 0x7FFFFFFF) + 0x80000000
    a %= 1000000
    return f"{a}.{a ^ first}"


bad = 0
for seed, text, expected in TABLE:
    got = token(seed, text)
    print(f"{seed!r} {text!r} {got}")
    if expected is not None and got != expected:
        print(f"  expected {expected}", file=sys.stderr)
        bad += 1
sys.exit(1 if bad else 0)
