#!/usr/bin/python3
"""Writes a video of printed cards moving in front of a photograph, as a phone camera
would film them: each card enters, turns and tilts, and leaves again, over one of Debian's
packaged sample pictures, with a little blur and sensor noise.

    make_card_video.py OUT.avi --cards DIR [--scenario NAME] [--photo PICTURE] [--fps 30] [--seconds 7]
                       [--truth FILE]

DIR is a target database folder (targets.json and the card pictures). The script prints one
JSON line per card with the frames in which it is in full view, so tests know what to expect;
--truth writes, per frame, the picture corners of every card on screen (clockwise from the
card's top-left).
"""
import argparse
import json
import math
import os
import sys

import cv2
import numpy as np

DEFAULT_PHOTOS = [
    "/usr/share/doc/opencv-doc/examples/data/fruits.jpg",
    "/usr/lib/python3/dist-packages/skimage/data/coffee.png",
]

# Each card: its target name, when it is on screen (seconds; it slides in from below and out
# at the top), where it travels meanwhile (centre in frame fractions), its turn in the picture (degrees at entry and exit),
# its tilt away from the camera (degrees at entry and exit: a card lying on a table seen from
# above at an angle) and its distance (metres).
SCENARIOS = {
    # A duck card and a cheese card, overlapping in time.
    "two-cards": [
        ("ANIMAL_BEBEK_1", 0.5, 4.2, (0.32, 0.55), (0.40, 0.62), (-10, 25), (35, 50), 0.20),
        ("FLAVOR_KEJU_1", 2.2, 6.0, (0.70, 0.42), (0.62, 0.50), (15, -20), (45, 30), 0.22),
    ],
    # A player collecting: a cheese card held up for a while and taken away, then a turtle
    # card held in view, drifting a little, until the end (long enough to play with it).
    "collect": [
        ("FLAVOR_KEJU_1", 0.3, 6.5, (0.47, 0.50), (0.53, 0.47), (8, -8), (35, 40), 0.21),
        ("ANIMAL_KURAKURA_1", 7.0, 60.0, (0.50, 0.50), (0.46, 0.44), (-6, 10), (38, 30), 0.21),
    ],
}


def rotation(tilt_deg, roll_deg):
    t, r = math.radians(tilt_deg), math.radians(roll_deg)
    rx = np.array([[1, 0, 0], [0, math.cos(t), -math.sin(t)], [0, math.sin(t), math.cos(t)]])
    rz = np.array([[math.cos(r), -math.sin(r), 0], [math.sin(r), math.cos(r), 0], [0, 0, 1]])
    return rz @ rx


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out")
    ap.add_argument("--cards", required=True)
    ap.add_argument("--scenario", choices=sorted(SCENARIOS), default="two-cards")
    ap.add_argument("--photo")
    ap.add_argument("--fps", type=float, default=30)
    ap.add_argument("--seconds", type=float, default=7)
    ap.add_argument("--width", type=int, default=480)
    ap.add_argument("--height", type=int, default=854)
    ap.add_argument("--fov", type=float, default=60, help="horizontal field of view, degrees")
    ap.add_argument("--truth", help="write each frame's card corners here, as JSON lines")
    args = ap.parse_args()

    photo_path = args.photo or next((p for p in DEFAULT_PHOTOS if os.path.exists(p)), None)
    photo = cv2.imread(photo_path) if photo_path else None
    if photo is None:
        sys.exit("make_card_video: no photograph to film the cards in front of")
    w, h = args.width, args.height
    photo = cv2.resize(photo, (w, h), interpolation=cv2.INTER_AREA)
    with open(os.path.join(args.cards, "targets.json")) as f:
        targets = {t["name"]: t for t in json.load(f)["targets"]}

    fx = (w / 2) / math.tan(math.radians(args.fov) / 2)
    cx, cy = (w - 1) / 2, (h - 1) / 2
    cards = []
    for name, start, end, p0, p1, roll, tilt, dist in SCENARIOS[args.scenario]:
        t = targets[name]
        pic = cv2.imread(os.path.join(args.cards, t["file"]))
        if pic is None:
            sys.exit("make_card_video: cannot read the card " + t["file"])
        cards.append((name, pic, float(t["width"]), start, end, p0, p1, roll, tilt, dist))

    writer = cv2.VideoWriter(args.out, cv2.VideoWriter_fourcc(*"MJPG"), args.fps, (w, h))
    if not writer.isOpened():
        sys.exit("make_card_video: cannot write " + args.out)
    rng = np.random.default_rng(7)
    frames = int(round(args.seconds * args.fps))
    in_view = {c[0]: [] for c in cards}
    truth = open(args.truth, "w") if args.truth else None
    for k in range(frames):
        corners = {}
        now = k / args.fps
        frame = photo.copy()
        for name, pic, width, start, end, p0, p1, roll, tilt, dist in cards:
            if not (start <= now < end):
                continue
            a = (now - start) / (end - start)
            u = p0[0] + (p1[0] - p0[0]) * a
            v = p0[1] + (p1[1] - p0[1]) * a
            # Slides in from below during the first tenth and out at the top in the last.
            if a < 0.1:
                v += (1 - a / 0.1) ** 2 * 1.2
            elif a > 0.9:
                v -= ((a - 0.9) / 0.1) ** 2 * 1.2
            # Negative about x: the card's top edge leans away, as on a table seen from above.
            rot = rotation(-(tilt[0] + (tilt[1] - tilt[0]) * a), roll[0] + (roll[1] - roll[0]) * a)
            height = width * pic.shape[0] / pic.shape[1]
            centre = np.array([(u * w - cx) * dist / fx, (v * h - cy) * dist / fx, dist])
            local = np.array([[-width / 2, -height / 2, 0], [width / 2, -height / 2, 0],
                              [width / 2, height / 2, 0], [-width / 2, height / 2, 0]])
            cam = (rot @ local.T).T + centre
            px = np.array([[fx * p[0] / p[2] + cx, fx * p[1] / p[2] + cy] for p in cam], np.float32)
            src = np.array([[0, 0], [pic.shape[1] - 1, 0], [pic.shape[1] - 1, pic.shape[0] - 1],
                            [0, pic.shape[0] - 1]], np.float32)
            corners[name] = [[round(float(x), 2), round(float(y), 2)] for x, y in px]
            m = cv2.getPerspectiveTransform(src, px)
            warped = cv2.warpPerspective(pic, m, (w, h), flags=cv2.INTER_LINEAR)
            mask = cv2.warpPerspective(np.full(pic.shape[:2], 255, np.uint8), m, (w, h))
            frame[mask > 0] = warped[mask > 0]
            if (px[:, 0].min() >= 0 and px[:, 1].min() >= 0 and px[:, 0].max() < w and px[:, 1].max() < h):
                in_view[name].append(k)
        frame = cv2.GaussianBlur(frame, (3, 3), 0.8)
        noise = rng.normal(0, 3.0, frame.shape)
        frame = np.clip(frame.astype(np.float64) + noise, 0, 255).astype(np.uint8)
        writer.write(frame)
        if truth:
            truth.write(json.dumps({"frame": k, "cards": corners}) + "\n")
    writer.release()
    if truth:
        truth.close()
    for name, ks in in_view.items():
        print(json.dumps({"card": name, "first": ks[0] if ks else -1, "last": ks[-1] if ks else -1,
                          "frames": len(ks), "fps": args.fps}))


if __name__ == "__main__":
    main()
