#!/usr/bin/env python3
"""Writes a key script for pelicarto-sim: a million ticks of random flying.

Only flight keys are pressed and released at random moments (steering, thrust, guns, rockets,
the first camera views, the pause key), never the keys that leave a game, so a sandbox game keeps
flying for the whole run. Deterministic: the same seed gives the same script.

    random_flight_keys.py [TICKS [SEED]] > flight.keys
"""
import random
import sys

ticks = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 20261215)
keys = ["Space", "D", "A", "Z", "X", "Arrow Left", "Arrow Right", "1", "2", "3"]
held = set()
print("20 down Space")
print("21 up Space")
t = 20
while t < ticks:
    t += rng.randint(3, 40)
    key = rng.choice(keys)
    print(f"{t} {'up' if key in held else 'down'} {key}")
    held ^= {key}
