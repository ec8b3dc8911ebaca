#!/usr/bin/env python3
"""What Vantaro holds in a saved Ardour session, as VST3 and as LV2, against a preset file.

Usage: ardour-session-states.py SESSION_FOLDER PRESET.vantaro [FORMAT...]   (VST3, LV2; both when none is named)

Ardour keeps a VST3 plug-in's component state in the session file (base64) and an LV2 plug-in's state in a state
folder of the session (state.ttl, where the framework's LV2 wrapper keeps the plug-in's chunk under its
StateString key, in the framework's own base64). Both hold the plug-in's chunk: "VC2!", the length of the XML, the
XML. Each must name the preset as the one loaded and hold every value the preset file holds.
"""
import base64
import glob
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64(text):
    """The framework's MemoryBlock::toBase64Encoding read back: "<size>." then six bits a character, low bits first."""
    size_text, _, chars = text.partition(".")
    size = int(size_text)
    data = bytearray(size)
    for index, char in enumerate(chars):
        value = JUCE_BASE64.index(char)
        for bit in range(6):
            position = index * 6 + bit
            if value >> bit & 1 and position // 8 < size:
                data[position // 8] |= 1 << (position % 8)
    return bytes(data)


def plugin_tree(blob):
    at = blob.find(b"VC2!")
    if at < 0:
        return None
    length = struct.unpack("<I", blob[at + 4:at + 8])[0]
    return ET.fromstring(blob[at + 8:at + 8 + length].rstrip(b"\0"))


def vst3_state(session_file):
    for element in ET.parse(session_file).iter():
        for text in [element.text or ""] + list(element.attrib.values()):
            text = text.strip()
            if len(text) > 64 and re.fullmatch(r"[A-Za-z0-9+/=\s]+", text):
                try:
                    tree = plugin_tree(base64.b64decode(text))
                except ValueError:
                    continue
                if tree is not None:
                    return tree
    return None


def lv2_state(session_folder):
    for ttl in glob.glob(os.path.join(session_folder, "**", "*.ttl"), recursive=True):
        found = re.search(r':StateString>\s+"([0-9]+\.[^"]*)"', open(ttl, encoding="utf-8").read())
        if found:
            return plugin_tree(juce_base64(found.group(1)))
    return None


def differences(state, preset, name):
    problems = []
    if state.tag != "PARAMETERS":
        return ["the state is no PARAMETERS tree but " + state.tag]
    if state.get("currentPreset") != name:
        problems.append("it names %r as the loaded preset, not %r" % (state.get("currentPreset"), name))
    params = {p.get("id"): p.get("value") for p in state.findall("PARAM")}
    for wanted in preset.findall("PARAM"):
        held = params.get(wanted.get("id"))
        if held is None or abs(float(held) - float(wanted.get("value"))) > 1e-6 * max(1.0, abs(float(wanted.get("value")))):
            problems.append("%s is %s, the preset has %s" % (wanted.get("id"), held, wanted.get("value")))
    for child in preset:
        if child.tag != "PARAM":
            held = state.find(child.tag)
            if held is None or held.attrib != child.attrib:
                problems.append("its %s differs from the preset's" % child.tag)
    return problems


def main():
    session_folder, preset_file = sys.argv[1:3]
    formats = sys.argv[3:] or ["VST3", "LV2"]
    name = os.path.splitext(os.path.basename(preset_file))[0]
    preset = ET.parse(preset_file).getroot()[0]
    session_file = next(f for f in glob.glob(os.path.join(session_folder, "*.ardour")))
    failed = False
    readers = {"VST3": lambda: vst3_state(session_file), "LV2": lambda: lv2_state(session_folder)}
    for format_name in formats:
        state = readers[format_name]()
        if state is None:
            print("%s: no plug-in state found in the session" % format_name)
            failed = True
            continue
        problems = differences(state, preset, name)
        values = len(state.findall("PARAM"))
        print("%s: the session holds %r, %d values%s" % (format_name, state.get("currentPreset"), values,
                                                         ", as the preset file" if not problems else ":"))
        for problem in problems:
            print("  " + problem)
        failed = failed or bool(problems)
    sys.exit(1 if failed else 0)


main()
