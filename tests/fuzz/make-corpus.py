#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets. The state target's: blobs as Pedal takes them
(the 8-byte header "VC2!" and the text length, little-endian, then the text
and a zero byte). The stream
target's are host state streams: a blob, then the framework's trailer (8 zero
bytes, private data, its size as 64 bits, "JUCEPrivateData").

Run from anywhere: python3 tests/fuzz/make-corpus.py"""

import os
import string
import struct

here = os.path.dirname(os.path.abspath(__file__))
declaration = '<?xml version="1.0" encoding="UTF-8"?> '
magic = 0x21324356


def blob(text, length=None, magic_word=magic, terminator=b"\0"):
    data = text.encode("utf-8") if isinstance(text, str) else text
    size = len(data) if length is None else length
    return struct.pack("<II", magic_word, size & 0xFFFFFFFF) + data + terminator


def param(name, value):
    return '<PARAM id="%s" value="%s"/>' % (name, value)


def children(fuzz="0.6499999761581421", level="0.800000011920929", on="1.0", silt="0.5",
             starve="0.2000000029802322"):
    return (param("fuzz", fuzz) + param("level", level) + param("on", on) + param("silt", silt)
            + param("starve", starve))


def document(inner, root="state", attributes=""):
    return declaration + "<%s%s>%s</%s>" % (root, attributes, inner, root)


# The framework's binary attribute text: the byte count, a dot, then six bits
# a character, least significant bits first, from its own 64-character table.
base64Table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def base64Text(data):
    bits = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return "%d.%s" % (len(data), "".join(base64Table[(bits >> (6 * i)) & 63] for i in range(count)))


def nested(depth):
    return document("<n>" * (depth - 1) + "</n>" * (depth - 1))


# Short distinct names, as many as fit: the framework interns each one.
letters = string.ascii_letters
shortNames = list(letters) + [a + b for a in letters for b in letters + string.digits] \
    + [a + b + c for a in letters for b in letters for c in letters]


def manyAttributeNames(count):
    return declaration + "<state " + " ".join('%s=""' % name for name in shortNames[:count]) + "/>"


def manyElementNames(count):
    return document("".join("<%s/>" % name for name in shortNames[:count]))


def mostThatFit(make, limit=32 * 1024 - 1):
    count = 1
    while len(make(count + 1).encode()) <= limit:
        count += 1
    return make(count)


corpus = {
    # What the plug-in saves.
    "own-default": document(children()),
    "own-all-zero-off": document(children("0.0", "0.0", "0.0", "0.0", "0.0")),
    "own-all-one": document(children("1.0", "1.0", "1.0", "1.0", "1.0")),
    "own-foreign-root": document(children(), root="settings"),
    "own-foreign-attributes-children": document(
        '<extra a="1" b="&quot;x&quot;"><deeper c="caf\u00e9"><deepest/></deeper></extra>' + children(),
        attributes=' version="3" vendor="Someone"'),
    "own-restored-then-saved": document('<PARAM id="fuzz" value="0.3"/><KNOB id="fuzz" value="0.6499999761581421"/>'
                                        + children()[len(param("fuzz", "0.6499999761581421")):]),
    "own-value-less-child": document('<PARAM id="fuzz"/>' + param("level", "0.25")),
    "own-no-declaration": "<state>" + children() + "</state>",
    # Sound documents a restore takes.
    "sound-comment-cdata-references": document('<!-- a comment --><note><![CDATA[<not a tag>]]>&#x41;&#233;&amp;</note>'
                                               + children(fuzz="0.1")),
    "sound-values-17-digits": document(children(fuzz="0.12345678901234567", silt="5e-1", starve="+.25",
                                                level="1.0000000000000000", on="0.49999999999999994")),
    "sound-out-of-range-values": document(children(fuzz="-2", silt="1.5", starve="1e400", level="-inf", on="nan")),
    "sound-non-ascii-utf8": document('<t name="\u00e9\u4e2d\U0001F600"/>' + children()),
    "sound-base64-honest": document(children(), attributes=' base64:blob="%s"' % base64Text(b"velmora state")),
    "sound-base64-count-too-big": document(children(), attributes=' base64:blob="100.%s"'
                                           % base64Text(b"abc").split(".", 1)[1]),
    # Documents of each rule's shape.
    "rule-doctype": declaration + "<!DOCTYPE state>" + "<state>" + children() + "</state>",
    "rule-doctype-entity": declaration + '<!DOCTYPE state [<!ENTITY e "0.5">]><state>' + param("fuzz", "&e;")
                           + "</state>",
    "rule-depth-31": nested(31),
    "rule-depth-32": nested(32),
    "rule-depth-33": nested(33),
    "rule-depth-200": nested(200),
    "rule-pi-in-root": document("<?pi data?>" + children()),
    "rule-pi-then-text": document("<?pi?>text" + children()),
    "rule-base64-and-plain-same-name": document(children(), attributes=' base64:x="%s" x="1"' % base64Text(b"ab")),
    "rule-many-distinct-attribute-names": manyAttributeNames(1500),
    "rule-many-distinct-element-names": manyElementNames(1500),
    "rule-distinct-attribute-names-32k": mostThatFit(manyAttributeNames),
    "rule-distinct-element-names-32k": mostThatFit(manyElementNames),
    "rule-name-characters": document('<x\u00e9 y\u00b7="1"/>' + children()),
    "rule-duplicate-attribute": document('<PARAM id="fuzz" value="0.1" value="0.2"/>'),
    "rule-unknown-entity": document('<PARAM id="fuzz" value="&nope;"/>'),
    "rule-character-reference-zero": document('<PARAM id="fuzz" value="&#0;"/>'),
    "rule-declared-latin1": '<?xml version="1.0" encoding="ISO-8859-1"?><state><t v="\u00e9"/></state>',
    "rule-text-after-root": document(children()) + "trailing text",
    "rule-element-after-root": document(children()) + "<state/>",
    "rule-size-bound": document('<pad v="%s"/>' % ("x" * (32 * 1024 - 120))),
    "rule-past-size-bound": document('<pad v="%s"/>' % ("x" * (32 * 1024 + 10))),
}

binaryCorpus = {
    "rule-invalid-utf8": blob(document('<t v="\xff\xfe"/>').encode("latin-1")),
    "rule-overlong-utf8": blob(document("<t v=\"").encode() + b"\xc0\xaf\"/>" + b"</state>"),
    "rule-surrogate-utf8": blob(document("<t v=\"").encode() + b"\xed\xa0\x80\"/></state>"),
    "header-wrong-magic": blob(document(children()), magic_word=0x21324357),
    "header-length-past-data": blob(document(children()), length=4096),
    "header-length-short": blob(document(children()), length=20),
    "header-length-zero": blob(document(children()), length=0),
    "header-length-negative": blob(document(children()), length=0xFFFFFFFF),
    "header-no-terminator": blob(document(children()), terminator=b""),
    "header-zero-inside": blob(document(children()).replace("<PARAM id=\"silt\"", "\0<PARAM id=\"silt\"")),
    "header-only": struct.pack("<II", magic, 10),
}

# Faults found before: a byte count the tree conversion would allocate from,
# and exponents the framework's number reader overflows on.
earlierFaults = {
    "base64-count-minus-one": document("", attributes=' base64:a="-1."'),
    "base64-count-huge": document("", attributes=' base64:a="2147483647."'),
    "exponent-ten-digits": document(param("fuzz", "1e2147483648")),
    "exponent-negative-eleven-digits": document(param("on", "1e-99999999999")),
}


def trailer(private, claimed=None):
    size = len(private) if claimed is None else claimed
    return b"\0" * 8 + private + struct.pack("<Q", size) + b"JUCEPrivateData"


def bypassTree(value):
    return b"JUCEPrivateData\0\x01\x01Bypass\0\x01\x01" + bytes([value]) + b"\0"


ownBlob = blob(document(children()))
streams = {
    "blob-alone": ownBlob,
    "own-bypass-off": ownBlob + trailer(bypassTree(3)),
    "own-bypass-on": ownBlob + trailer(bypassTree(2)),
    "empty-private-data": ownBlob + trailer(b""),
    "foreign-private-data": ownBlob + trailer(b"JUCEPrivateData\0\x02\x01Bypass\0\x01\x01\x02\x01A\0\x01\x01\x02\0"),
    "size-past-start": ownBlob + trailer(bypassTree(3), claimed=len(ownBlob) + 100),
    "size-huge": ownBlob + trailer(b"", claimed=0xFFFFFFFFFFFFFFFF),
    "marker-alone": b"JUCEPrivateData",
}


def write(folder, entries):
    os.makedirs(folder, exist_ok=True)
    for name, content in entries.items():
        data = content if isinstance(content, bytes) else blob(content)
        with open(os.path.join(folder, name), "wb") as file:
            file.write(data)


write(os.path.join(here, "corpus", "state"), corpus)
write(os.path.join(here, "corpus", "state"), binaryCorpus)
write(os.path.join(here, "corpus", "state"), earlierFaults)
write(os.path.join(here, "corpus", "stream"), streams)
