#!/usr/bin/env python3
"""The scene schema (play --schema) checked with a JSON Schema validator (Debian's python3-jsonschema).

scene_schema_test.py CHECK --play PLAY --scene-json SCENE_JSON --root SOURCE_DIR, CHECK one of:
  stored      docs/scene.schema.json is byte for byte what play --schema prints
  metaschema  the schema is a valid draft 2020-12 schema, and each field's default (its reset value)
              meets that field's own schema
  scenes      every scene under scenes/ (but scenes/expected/) meets it, read by the loader's reader
  broken      each broken scene of the table fails the schema, and play --check, at the expected place
"""
import argparse
import copy
import glob
import json
import os
import shlex
import subprocess
import sys
import tempfile

from jsonschema import Draft202012Validator

REFRESH = "build/play --schema > docs/scene.schema.json"


def schema_text(args):
    out = subprocess.run(args.play + ["--schema"], capture_output=True)
    if out.returncode != 0:
        raise RuntimeError("play --schema failed (status %d):\n%s" % (out.returncode, out.stderr.decode()))
    return out.stdout


def schema(args):
    return json.loads(schema_text(args))


def check_stored(args):
    stored_path = os.path.join(args.root, "docs", "scene.schema.json")
    with open(stored_path, "rb") as f:
        stored = f.read()
    if stored != schema_text(args):
        return ["docs/scene.schema.json differs from what play --schema prints; refresh it: " + REFRESH]
    return []


def check_metaschema(args):
    s = schema(args)
    Draft202012Validator.check_schema(s)
    defs = s["$defs"]
    problems = []
    types = [name for name in defs if name.startswith(("action.", "component."))]
    if len(types) < 50:
        problems.append("only %d action and component types in the schema" % len(types))
    for name in types:
        for field, fs in defs[name]["properties"].items():
            if "default" not in fs:
                problems.append("%s.%s has no default" % (name, field))
                continue
            own = {"$defs": defs, **{k: v for k, v in fs.items() if k != "default"}}
            for e in Draft202012Validator(own).iter_errors(fs["default"]):
                problems.append("%s.%s: the default %s: %s" % (name, field, json.dumps(fs["default"]), e.message))
    return problems


def scene_json(args, path):
    """The scene as the loader reads it: comments gone."""
    out = subprocess.run(args.scene_json + [path], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(path + ": the loader's reader refused it:\n" + out.stderr)
    return json.loads(out.stdout)


def check_scenes(args):
    validator = Draft202012Validator(schema(args))
    scenes = [p for p in glob.glob(os.path.join(args.root, "scenes", "**", "*.json"), recursive=True)
              if "/scenes/expected/" not in p]
    problems = []
    if len(scenes) < 10:
        problems.append("found only %d scenes under scenes/" % len(scenes))
    for path in sorted(scenes):
        for e in validator.iter_errors(scene_json(args, path)):
            problems.append("%s: %s: %s" % (os.path.relpath(path, args.root), e.json_path, e.message[:300]))
    return problems


# A scene that meets the schema and passes play --check; each broken case changes one thing of it.
BASE = {
    "$schema": "../docs/scene.schema.json",
    "settings": {"timeScale": 1},
    "assets": [
        {"name": "Coin", "type": "Sprite"},
        {"name": "Gun", "type": "Machine", "variables": [{"name": "reload", "type": "float", "value": 0.5}],
         "states": [{"name": "Reload", "actions": []}]},
        {"name": "Shell", "type": "Template", "tag": "Ammo", "children": [{"name": "Tip"}]},
        {"name": "Beep", "type": "AudioClip", "length": 0.4},
    ],
    "objects": [{
        "name": "Hero", "layer": 0,
        "children": [{"name": "Arm"}],
        "components": [{"type": "ParticleSystemRenderer", "fields": {"renderMode": "Stretch"}}],
        "machines": [{
            "name": "M",
            "variables": [{"name": "speed", "type": "float", "value": 1}],
            "states": [{"name": "Idle", "actions": [
                {"type": "Wait", "fields": {"time": {"var": "speed"}}},
                {"type": "ActivateChildren", "fields": {"gameObject": {"object": "Hero/Arm"}, "activate": True}},
                {"type": "GetTransformVelocity", "fields": {"updateType": "OnLateUpdate"}},
                {"type": "FloatSwitchSetFloat", "fields": {"floatVariable": {"var": "speed"}}},
            ]}],
        }],
    }, {
        "name": "Guard", "machines": [{"use": "Gun", "variables": {"reload": 0.9}}],
    }],
    "script": [{"frame": 1, "broadcast": "go"}],
}

ACTIONS = ["objects", 0, "machines", 0, "states", 0, "actions"]


def at(*path):
    return list(path)


def put(path, value):
    def change(doc):
        target = doc
        for key in path[:-1]:
            target = target[key]
        target[path[-1]] = value
    return change


def drop(path):
    def change(doc):
        target = doc
        for key in path[:-1]:
            target = target[key]
        del target[path[-1]]
    return change


def path_text(path):
    return "".join("/" + str(p) for p in path)


# name, change, where the schema fails it (its JSON path as a list), where play --check does.
BROKEN = [
    ("unknown action type", put(ACTIONS + [0, "type"], "Wiat"),
     ACTIONS + [0, "type"], ACTIONS + [0, "type"]),
    ("unknown component type", put(["objects", 0, "components", 0, "type"], "ParticleRenderer"),
     ["objects", 0, "components", 0, "type"], ["objects", 0, "components", 0, "type"]),
    ("misspelt field", put(ACTIONS + [0, "fields"], {"tiem": 1}),
     ACTIONS + [0, "fields"], ACTIONS + [0, "fields", "tiem"]),
    ("misspelt object member", put(["objects", 0, "positon"], [0, 0, 0]),
     ["objects", 0], ["objects", 0, "positon"]),
    ("misspelt setting", put(["settings", "timescale"], 1),
     ["settings"], ["settings", "timescale"]),
    ("enum member that does not exist", put(ACTIONS + [2, "fields", "updateType"], "OnLate"),
     ACTIONS + [2, "fields", "updateType"], ACTIONS + [2, "fields", "updateType"]),
    ("component enum member that does not exist",
     put(["objects", 0, "components", 0, "fields", "renderMode"], "Billboards"),
     ["objects", 0, "components", 0, "fields", "renderMode"], ["objects", 0, "components", 0, "fields", "renderMode"]),
    ("number where an object reference goes", put(ACTIONS + [1, "fields", "gameObject"], {"object": 3}),
     ACTIONS + [1, "fields", "gameObject", "object"], ACTIONS + [1, "fields", "gameObject", "object"]),
    ("layer out of range", put(["objects", 0, "layer"], 40), ["objects", 0, "layer"], ["objects", 0, "layer"]),
    ("time scale out of range", put(["settings", "timeScale"], 200), ["settings", "timeScale"],
     ["settings", "timeScale"]),
    ("text where a number goes", put(ACTIONS + [0, "fields", "time"], "soon"),
     ACTIONS + [0, "fields", "time"], ACTIONS + [0, "fields", "time"]),
    ("variable value of the wrong kind", put(["objects", 0, "machines", 0, "variables", 0, "value"], "fast"),
     ["objects", 0, "machines", 0, "variables", 0, "value"], ["objects", 0, "machines", 0, "variables", 0, "value"]),
    ("unknown asset kind", put(["assets", 0, "type"], "Sprit"), ["assets", 0, "type"], ["assets", 0, "type"]),
    ("inline value where a variable must be named", put(ACTIONS + [3, "fields", "floatVariable"], 2),
     ACTIONS + [3, "fields", "floatVariable"], ACTIONS + [3, "fields", "floatVariable"]),
    ("misspelt member of a machine use", put(["objects", 1, "machines", 0, "variabels"], {}),
     ["objects", 1, "machines", 0], ["objects", 1, "machines", 0, "variabels"]),
    ("misspelt member of a machine definition", put(["assets", 1, "state"], []), ["assets", 1], ["assets", 1, "state"]),
    ("a template that survives scene loads", put(["assets", 2, "surviveSceneLoad"], True),
     ["assets", 2], ["assets", 2, "surviveSceneLoad"]),
    ("an audio clip without its length", drop(["assets", 3, "length"]), ["assets", 3], ["assets", 3]),
    ("misspelt script step member", put(["script", 0, "braodcast"], "go"), ["script", 0], ["script", 0, "braodcast"]),
    ("script step without frame or time", put(["script", 0], {"broadcast": "go"}), ["script", 0], ["script", 0]),
]


def schema_places(validator, doc):
    """The JSON paths (as lists) of every error, and of the errors under anyOf and if/then."""
    places = []
    stack = list(validator.iter_errors(doc))
    while stack:
        e = stack.pop()
        places.append(list(e.absolute_path))
        stack.extend(e.context)
    return places


def check_places(validator, play, name, doc, schema_at, check_at):
    problems = []
    if validator.is_valid(doc):
        problems.append(name + ": the schema accepts it")
    elif schema_at not in schema_places(validator, doc):
        problems.append("%s: the schema fails it at %s, not at %s" % (
            name, sorted({path_text(p) for p in schema_places(validator, doc)}), path_text(schema_at)))
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(doc, f)
    try:
        out = subprocess.run(play + ["--check", f.name], capture_output=True, text=True)
    finally:
        os.unlink(f.name)
    text = out.stdout + out.stderr
    wanted = "(at %s)" % path_text(check_at)
    if out.returncode != 1 or not any(": error: " in line and line.endswith(wanted) for line in text.splitlines()):
        problems.append("%s: play --check gives no error %s (status %d):\n%s" % (name, wanted, out.returncode, text))
    return problems


def check_broken(args):
    validator = Draft202012Validator(schema(args))
    problems = []
    if not validator.is_valid(BASE):
        problems.append("the base scene fails the schema: " + str(next(validator.iter_errors(BASE)).message))
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(BASE, f)
    try:
        base = subprocess.run(args.play + ["--check", f.name], capture_output=True, text=True)
    finally:
        os.unlink(f.name)
    if base.returncode != 0:
        problems.append("play --check fails the base scene:\n" + base.stdout + base.stderr)
    for name, change, schema_at, check_at in BROKEN:
        doc = copy.deepcopy(BASE)
        change(doc)
        problems += check_places(validator, args.play, name, doc, schema_at, check_at)
    return problems


CHECKS = {"stored": check_stored, "metaschema": check_metaschema, "scenes": check_scenes, "broken": check_broken}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=sorted(CHECKS))
    parser.add_argument("--play", required=True)
    parser.add_argument("--scene-json", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--emulator", default="", help="what runs the binaries of a cross build")
    args = parser.parse_args()
    # The binaries as commands: under the emulator, when there is one.
    args.play = shlex.split(args.emulator) + [args.play]
    args.scene_json = shlex.split(args.emulator) + [args.scene_json]
    problems = CHECKS[args.check](args)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
