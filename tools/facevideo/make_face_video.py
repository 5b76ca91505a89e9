#!/usr/bin/python3
"""Writes a video of faces in front of a phone's front camera, made from photographs of
faces in Debian's packaged sample pictures: each face is cut out with a soft edge, moved,
turned and scaled over a background photograph as a hand-held phone would show it, and the
frames are blurred, noised, lit differently and JPEG-compressed like a camera's. Between
the faces there are frames with no face at all.

    make_face_video.py OUT.avi [--fps 30] [--width 480] [--height 640] [--truth FILE]

The default picture is upright, 480 x 640, as the photo booth asks its front camera for.
The script prints one JSON line per stretch of frames, with or without a face; --truth
writes, per frame, whether there is a face and where its eye corners, nose tip and mouth
corners are (landmark numbers of the 68-point model).
"""
import argparse
import json
import math
import os
import sys

import cv2
import numpy as np

REFERENCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "platform", "face",
                         "face_reference.json")
BACKGROUNDS = [
    "/usr/share/doc/opencv-doc/examples/data/home.jpg",
    "/usr/lib/python3/dist-packages/skimage/data/coffee.png",
]

# Stretches of the video: seconds, the face photo (index into the reference file's faces, or
# None), the background, and the face's path: eye midpoint (frame fractions) and eye span
# (fraction of the frame width) at the start and end, and its turn in degrees.
SCHEDULE = [
    (0.6, None, 0, None),
    (3.4, 0, 0, ((0.50, 0.42), (0.46, 0.46), 0.22, 0.27, -6, 8)),
    (0.8, None, 1, None),
    (3.2, 1, 1, ((0.47, 0.45), (0.53, 0.40), 0.25, 0.21, 5, -7)),
]


def load_reference(path):
    with open(path) as f:
        ref = json.load(f)
    faces = []
    for face in ref["faces"]:
        img = cv2.imread(face["file"], cv2.IMREAD_COLOR)
        if img is None:
            sys.exit("make_face_video: cannot read " + face["file"])
        pts = {int(k): np.array(v, dtype=np.float64) for k, v in face["points"].items()}
        faces.append((img, pts))
    return faces


def cover(img, w, h, pan):
    s = max(w / img.shape[1], h / img.shape[0]) * 1.15
    sx, sy = img.shape[1] * s - w, img.shape[0] * s - h
    m = np.array([[s, 0, -sx * pan[0]], [0, s, -sy * pan[1]]])
    return cv2.warpAffine(img, m, (w, h), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_REFLECT)


def place_face(frame, face, mid, span, roll_deg):
    img, pts = face
    eye_l, eye_r = pts[36], pts[45]
    src_mid = (eye_l + eye_r) / 2
    src_span = np.linalg.norm(eye_r - eye_l)
    src_angle = math.degrees(math.atan2(eye_r[1] - eye_l[1], eye_r[0] - eye_l[0]))
    s = span / src_span
    m = cv2.getRotationMatrix2D((float(src_mid[0]), float(src_mid[1])), src_angle - roll_deg, s)
    m[0, 2] += mid[0] - src_mid[0]
    m[1, 2] += mid[1] - src_mid[1]
    h, w = frame.shape[:2]
    warped = cv2.warpAffine(img, m, (w, h), flags=cv2.INTER_LINEAR, borderMode=cv2.BORDER_REFLECT)
    # A soft oval around the head: eyes a little above its middle.
    mask = np.zeros((h, w), np.float32)
    centre = (int(mid[0] + 0.55 * span * math.sin(math.radians(-roll_deg))),
              int(mid[1] + 0.55 * span * math.cos(math.radians(roll_deg))))
    cv2.ellipse(mask, centre, (int(1.25 * span), int(1.75 * span)), -roll_deg, 0, 360, 1.0, -1)
    mask = cv2.GaussianBlur(mask, (0, 0), span * 0.18)[..., None]
    frame[:] = (warped * mask + frame * (1 - mask)).astype(np.uint8)
    moved = {}
    for k, p in pts.items():
        q = m @ np.array([p[0], p[1], 1.0])
        moved[k] = [round(float(q[0]), 2), round(float(q[1]), 2)]
    return moved


def degrade(frame, rng, t):
    out = frame.astype(np.float32)
    gain = 0.9 + 0.15 * math.sin(t * 1.3)
    out = out * gain + 6 * math.sin(t * 0.7)
    out = cv2.GaussianBlur(out, (0, 0), 0.8)
    out += rng.normal(0, 4.0, out.shape)
    out = np.clip(out, 0, 255).astype(np.uint8)
    ok, jpg = cv2.imencode(".jpg", out, [cv2.IMWRITE_JPEG_QUALITY, 70])
    return cv2.imdecode(jpg, cv2.IMREAD_COLOR) if ok else out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("out")
    ap.add_argument("--fps", type=float, default=30)
    ap.add_argument("--width", type=int, default=480)
    ap.add_argument("--height", type=int, default=640)
    ap.add_argument("--truth", help="write each frame's face points here, as JSON lines")
    args = ap.parse_args()

    faces = load_reference(REFERENCE)
    backgrounds = [cv2.imread(p, cv2.IMREAD_COLOR) for p in BACKGROUNDS]
    if any(b is None for b in backgrounds):
        sys.exit("make_face_video: a background photograph is missing")
    w, h = args.width, args.height
    writer = cv2.VideoWriter(args.out, cv2.VideoWriter_fourcc(*"MJPG"), args.fps, (w, h))
    if not writer.isOpened():
        sys.exit("make_face_video: cannot write " + args.out)
    truth = open(args.truth, "w") if args.truth else None
    rng = np.random.default_rng(18)
    index = 0
    for seconds, face, background, path in SCHEDULE:
        count = int(round(seconds * args.fps))
        first = index
        for i in range(count):
            t = index / args.fps
            u = i / max(1, count - 1)
            # The hand holding the phone sways a little; the background drifts with it.
            sway = (0.5 + 0.08 * math.sin(t * 2.1), 0.5 + 0.06 * math.cos(t * 1.7))
            frame = cover(backgrounds[background], w, h, sway)
            points = None
            if face is not None:
                (x0, y0), (x1, y1), s0, s1, r0, r1 = path
                ease = 0.5 - 0.5 * math.cos(math.pi * u)
                mid = ((x0 + (x1 - x0) * ease + 0.015 * math.sin(t * 5.0)) * w,
                       (y0 + (y1 - y0) * ease + 0.012 * math.cos(t * 4.3)) * h)
                span = (s0 + (s1 - s0) * ease) * w
                roll = r0 + (r1 - r0) * ease
                points = place_face(frame, faces[face], mid, span, roll)
            writer.write(degrade(frame, rng, t))
            if truth:
                truth.write(json.dumps({"frame": index, "face": points is not None, "points": points or {}}) + "\n")
            index += 1
        print(json.dumps({"first": first, "last": index - 1, "face": face is not None}))
    writer.release()
    if truth:
        truth.close()


if __name__ == "__main__":
    main()
