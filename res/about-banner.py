#!/usr/bin/env python3
"""Draws the info box's banner: the program's name over a night sky.

Writes about-banner.svg beside this script and renders it to about-banner.png
(300 x 176) and about-banner@2x.png (600 x 352), both 24-bit RGB, with
rsvg-convert and ImageMagick's convert. The info box shows only the top 149
rows, so everything that matters stays above them. The stars come from a
fixed seed: running the script again gives the same pictures.
"""
import math
import os
import random
import subprocess

WIDTH, HEIGHT = 300, 176
HERE = os.path.dirname(os.path.abspath(__file__))

rng = random.Random(2000)
parts = []


def star_color():
    return rng.choice(["#ffffff", "#ffffff", "#fff4d6", "#dce8ff", "#cfe0ff", "#ffe9c4"])


# A faint band of the Milky Way across the sky, thick with tiny stars.
def in_band(x, y):
    center = 20 + x * 0.42
    return abs(y - center) < 26


for _ in range(260):
    x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
    if not in_band(x, y) and rng.random() < 0.45:
        continue
    r = rng.choice([0.35, 0.45, 0.55, 0.7, 0.9, 1.1])
    opacity = rng.uniform(0.35, 1.0)
    parts.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r}" fill="{star_color()}" '
                 f'opacity="{opacity:.2f}"/>')


# A few bright stars with four rays and a halo.
def sparkle(x, y, size, color):
    s, w = size, size * 0.18
    ray = (f"M{x},{y - s} L{x + w},{y - w} L{x + s},{y} L{x + w},{y + w} "
           f"L{x},{y + s} L{x - w},{y + w} L{x - s},{y} L{x - w},{y - w} Z")
    return (f'<circle cx="{x}" cy="{y}" r="{s * 0.9:.1f}" fill="url(#halo)" opacity="0.8"/>'
            f'<path d="{ray}" fill="{color}"/>')


for x, y, size, color in [(28, 22, 7, "#ffffff"), (262, 30, 9, "#fff1c8"),
                           (236, 118, 5, "#dce8ff"), (58, 126, 6, "#ffffff"),
                           (150, 14, 4, "#ffe9c4"), (284, 86, 4, "#ffffff")]:
    parts.append(sparkle(x, y, size, color))

# A crescent moon in the top left corner.
parts.append('<g transform="translate(78 34)">'
             '<circle r="20" fill="url(#halo)" opacity="0.5"/>'
             '<path d="M0,-10 A10,10 0 1,0 0,10 A13,13 0 0,1 0,-10 Z" fill="#f6e7b0"/></g>')

# Hills along the bottom, mostly below what the info box shows.
hills = [f"M0,{HEIGHT}"]
for x in range(0, WIDTH + 1, 10):
    y = 150 - 6 * math.sin(x / 37.0) - 4 * math.sin(x / 13.0 + 1.0)
    hills.append(f"L{x},{y:.1f}")
hills.append(f"L{WIDTH},{HEIGHT} Z")

svg = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Quendro's banner for the info box. Made by about-banner.py: edit that. -->
<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" viewBox="0 0 {WIDTH} {HEIGHT}">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#03041a"/>
      <stop offset="0.65" stop-color="#121047"/>
      <stop offset="1" stop-color="#2a1a5c"/>
    </linearGradient>
    <radialGradient id="nebula" cx="0.62" cy="0.42" r="0.55">
      <stop offset="0" stop-color="#5b3fa8" stop-opacity="0.55"/>
      <stop offset="0.5" stop-color="#2b4c8c" stop-opacity="0.25"/>
      <stop offset="1" stop-color="#000000" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="band" x1="0" y1="0" x2="1" y2="0.42">
      <stop offset="0" stop-color="#8fa8ff" stop-opacity="0"/>
      <stop offset="0.5" stop-color="#b9c6ff" stop-opacity="0.16"/>
      <stop offset="1" stop-color="#8fa8ff" stop-opacity="0"/>
    </linearGradient>
    <radialGradient id="halo">
      <stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/>
      <stop offset="0.3" stop-color="#c8d6ff" stop-opacity="0.35"/>
      <stop offset="1" stop-color="#c8d6ff" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#fff6cf"/>
      <stop offset="0.45" stop-color="#ffd45c"/>
      <stop offset="1" stop-color="#d98b1c"/>
    </linearGradient>
    <filter id="glow" x="-20%" y="-40%" width="140%" height="180%">
      <feGaussianBlur stdDeviation="3"/>
    </filter>
  </defs>
  <rect width="{WIDTH}" height="{HEIGHT}" fill="url(#sky)"/>
  <rect width="{WIDTH}" height="{HEIGHT}" fill="url(#nebula)"/>
  <path d="M0,-6 L{WIDTH},120 L{WIDTH},172 L0,46 Z" fill="url(#band)" filter="url(#glow)"/>
  {"".join(parts)}
  <g font-family="Liberation Serif" font-weight="bold" font-style="italic" font-size="54"
     text-anchor="middle">
    <text x="152" y="89" fill="#ffb347" opacity="0.55" filter="url(#glow)">Quendro</text>
    <text x="150" y="87" fill="url(#gold)" stroke="#5a2d00" stroke-width="0.6">Quendro</text>
  </g>
  <g fill="#ffd45c" stroke="#ffd45c">
    <line x1="78" y1="104.5" x2="138" y2="104.5" stroke-width="1" stroke-opacity="0.8"/>
    <line x1="162" y1="104.5" x2="222" y2="104.5" stroke-width="1" stroke-opacity="0.8"/>
    <path d="M150,97.5 L156,104.5 L150,111.5 L144,104.5 Z" stroke="none"/>
    <circle cx="74" cy="104.5" r="1.6" stroke="none"/>
    <circle cx="226" cy="104.5" r="1.6" stroke="none"/>
  </g>
  <text x="150" y="128" font-family="Liberation Serif" font-size="11" letter-spacing="3"
        text-anchor="middle" fill="#c9d4ff" opacity="0.85">PERCORSO  E  NOME</text>
  <path d="{" ".join(hills)}" fill="#07061a"/>
</svg>
'''

svg_path = os.path.join(HERE, "about-banner.svg")
with open(svg_path, "w", encoding="utf-8") as out:
    out.write(svg)

for zoom, name in [(1, "about-banner.png"), (2, "about-banner@2x.png")]:
    rendered = os.path.join(HERE, name + ".rgba.png")
    subprocess.run(["rsvg-convert", "--zoom", str(zoom), "-o", rendered, svg_path], check=True)
    subprocess.run(["convert", rendered, "-background", "black", "-alpha", "remove",
                    "-alpha", "off", "-strip", "PNG24:" + os.path.join(HERE, name)], check=True)
    os.remove(rendered)
