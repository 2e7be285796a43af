#!/bin/sh
# Draws the splash picture resources/Zorv-logo-Round.bmp (462 x 450, 24-bit BMP):
# a round badge with a gas flame and the name. Needs ImageMagick's convert.
set -e
out="$(dirname "$0")/../../resources/Zorv-logo-Round.bmp"
convert -size 462x450 xc:white \
    -fill '#5A2D82' -draw 'circle 231,225 231,16' \
    -fill white -draw 'circle 231,225 231,30' \
    -fill '#1E8C7E' -draw 'circle 231,225 231,40' \
    -fill '#F6A623' -draw 'path "M 231,70 C 290,140 300,190 262,232 C 270,196 250,170 231,150 C 212,170 192,196 200,232 C 162,190 172,140 231,70 Z"' \
    -fill '#FFE08A' -draw 'path "M 231,130 C 258,168 262,200 240,226 C 242,204 236,190 231,182 C 226,190 220,204 222,226 C 200,200 204,168 231,130 Z"' \
    -font DejaVu-Sans-Bold -pointsize 56 -fill white -gravity center -annotate +0+52 'Zorv-gas' \
    -font DejaVu-Sans-Bold -pointsize 44 -fill '#FFE08A' -gravity center -annotate +0+118 'IV' \
    -type TrueColor BMP3:"$out"
