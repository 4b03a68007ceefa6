#!/usr/bin/python3
"""Writes localized_names.ttf: a one-glyph font whose family has a name in
several languages (US English, German, Japanese, Simplified and Traditional
Chinese), for the tests of the font-name choice. Run once; the output is
committed. Needs python3-fonttools (Debian)."""
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

# Windows language ids: en-US, de-DE, ja-JP, zh-CN, zh-TW.
FAMILY = {
    0x0409: "Vellumio Test Sans",
    0x0407: "Vellumio Testschrift",
    0x0411: "ヴェルミオ テスト",
    0x0804: "维鲁测试黑体",
    0x0404: "維魯測試黑體",
}


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def main():
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder([".notdef", "A"])
    builder.setupCharacterMap({ord("A"): "A"})
    builder.setupGlyf({".notdef": box(), "A": box()})
    builder.setupHorizontalMetrics({".notdef": (500, 50), "A": (500, 50)})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": FAMILY[0x0409], "styleName": "Regular"}, mac=False)
    names = builder.font["name"]
    for language, family in FAMILY.items():
        names.setName(family, 1, 3, 1, language)  # name id 1: family; Windows, Unicode BMP
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "localized_names.ttf"))


main()
