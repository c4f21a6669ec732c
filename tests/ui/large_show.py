#!/usr/bin/env python3
"""Writes a large show as the program writes its own: a patch of WIDTH x
HEIGHT RGB lamps, row by row, 170 lamps (510 slots) to each universe from
universe 1 on. A 512 x 512 patch is some 22 MB, and the program takes
seconds to save it again.

    large_show.py PATH [WIDTH HEIGHT]
"""
import sys

LAMPS_PER_UNIVERSE = 170

# The rest as a fresh show holds it, so that the show opens without
# errors and changes none of the values the program stores at exit.
HEAD = """<lumaTile Version="1.0.0.0">
    <FX>
        <Blur Percent="0.0000"/>
        <Contrast Percent="0.0000"/>
        <Brightness Percent="0.0000"/>
        <Transform ScaleX="1.0000" ScaleY="1.0000" TranslateX="0.0000" TranslateY="0.0000" Rotate="0.0000"/>
    </FX>
    <Interface>
        <Timeline Scale="0.5000"/>
        <OffscreenTexture Width="256" Height="256"/>
    </Interface>
    <Clips/>
    <Tracks Repeat="0"/>
    <Stage>
        <Intensity Percent="1.0000"/>
        <Rate Percent="0.5000"/>
        <Size Percent="0.5000"/>
        <Friction Percent="0.5000"/>
        <Gradient Start="ffffa000" End="fffa00ff"/>
    </Stage>
    <RigInput Universe="0" Port="0" Layers="1"/>
"""


def main():
    path = sys.argv[1]
    width = int(sys.argv[2]) if len(sys.argv) > 2 else 512
    height = int(sys.argv[3]) if len(sys.argv) > 3 else 512
    pixels = width * height
    out = [HEAD,
           '    <RigOutput>\n',
           '        <Patch Priority="100" Width="%d" Height="%d">\n' % (width, height),
           '            <Universes>\n']
    lamp_line = ('                        <Lamp Port="%d" Mode="RGB" Index="%d"'
                 ' Footprint="3"/>\n')
    for first in range(0, pixels, LAMPS_PER_UNIVERSE):
        out.append('                <Universe Id="%d">\n' % (first // LAMPS_PER_UNIVERSE + 1))
        out.append('                    <Lamps>\n')
        out.extend(lamp_line % (3 * (pixel - first), 3 * pixel)
                   for pixel in range(first, min(first + LAMPS_PER_UNIVERSE, pixels)))
        out.append('                    </Lamps>\n')
        out.append('                </Universe>\n')
    out.append('            </Universes>\n        </Patch>\n    </RigOutput>\n')
    out.append('    <OSCInput Port="0"/>\n</lumaTile>\n')
    with open(path, 'w') as f:
        f.writelines(out)


if __name__ == '__main__':
    main()
