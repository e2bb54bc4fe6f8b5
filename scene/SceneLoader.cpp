/*
 * Takes scene text through parsing, checking and building, and wraps those steps for files, text
 * and live reloads. A Loader keeps the document and the tables its check fills, such as the object
 * index, assets and settings. The build or reload then walks the document again with a resolver
 * that works on a world, so it needs a check that found no errors. The public functions create one
 * Loader per call and sort the diagnostics at the end.
 */
#include "scene/SceneLoader.h"

#include "engine/Layers.h"
#include "fsm/Runtime.h"
#include "scene/load/AssetReader.h"
#include "scene/load/AssetTypes.h"
#include "scene/load/MachineReader.h"
#include "scene/load/Members.h"
#include "scene/load/ObjectReader.h"
#include "scene/load/SceneEdit.h"
#include "scene/load/ScriptReader.h"
#include "scene/load/SettingsReader.h"

namespace scene {

// The scene:: prefix is needed: inside the member, the bare name would find the member itself and
// not the free function.
std::size_t LoadResult::errorCount() const { return scene::errorCount(diagnostics); }
std::size_t ReloadResult::errorCount() const { return scene::errorCount(diagnostics); }

// ---- the load: one check, then (for a sound file) one build with the same readers ----

namespace {

// Serves one file once: parse, then check, then either build or rebuild. The later steps use what
// check left in the members and move the assets out, so they cannot be repeated.
class Loader {
public:
    Loader(const fsm::TypeRegistry& registry, std::string file, std::vector<Diagnostic>& out)
        : registry_(registry),
          diag_(std::move(file), out),
          protos_(registry),
          index_(diag_, protos_),
          ctx_{registry, diag_, protos_, index_, assets_, events_, layers_} {}

    bool parse(std::string_view text, const LoadLimits& limits) { return parseDocument(text, limits, diag_, doc_); }
    void check(bool actionChecks, std::vector<std::string>* sceneLoads = nullptr);
    void build(engine::World& world, LoadResult& result);
    // After the check: reads the file into the running world, whose file read `before`.
    void rebuild(engine::World& world, const json& before, ReloadResult& result);
    bool hasErrors() const { return diag_.errors() > 0; }

private:
    void applySettings(engine::World& w);
    // Reads the objects, the templates, their parts and contents and the script into the world
    // `resolver` builds in; the build and a reload both go through it.
    void readParts(BuildingResolver& resolver, const Cursor& root, Script* script);

    const fsm::TypeRegistry& registry_;
    // Members are initialised in the order they are declared, so diag_ and protos_ must stay above
    // index_, which is built from them, and ctx_ below everything it is given.
    Diagnostics diag_;
    Prototypes protos_;
    SceneIndex index_;
    AssetTable assets_;
    EventUse events_;
    LayerNames layers_;
    LoadContext ctx_;
    JsonDocument doc_;
    SceneSettings settings_;
    std::string name_;
    std::size_t sceneObjects_ = 0;  // objects of the "objects" tree; stored templates follow them
};

// Reads the whole document without a world. Assets come first, because objects and templates refer
// to them by name, then the index is filled, and the object, template and script readers run after
// that.
void Loader::check(bool actionChecks, std::vector<std::string>* sceneLoads) {
    const Cursor root = doc_.root();
    if (!doc_.value.is_object()) {
        diag_.error(root, "a scene file: expected an object with \"objects\", got " + jsonKind(doc_.value));
        return;
    }
    CheckingResolver resolver(diag_, registry_, index_, protos_);
    ctx_.resolver = &resolver;
    ctx_.actionChecks = actionChecks;
    ctx_.sceneLoads = sceneLoads;
    diag_.checkKeys(root, members::kScene, "the scene");
    if (const Cursor n = root["name"]) diag_.string(n, name_, "scene name");
    if (const Cursor s = root["settings"]) readSettings(ctx_, s, settings_);
    if (const Cursor a = root["assets"]) readAssets(ctx_, a);
    // The whole tree is indexed before any object is read, so a reference can be checked against
    // objects further down the file.
    if (const Cursor objs = root["objects"]; objs && diag_.wantArray(objs, "\"objects\"")) index_.index(objs);
    // Must be taken before the templates are indexed. With 5 scene objects it stays 5 however many
    // templates follow, and the template passes use it as the count of what comes before them.
    sceneObjects_ = index_.count();
    const Cursor assets = root["assets"];
    for (std::size_t i : assets_.templates) index_.indexTemplate(assets.at(i));
    if (const Cursor objs = root["objects"]; objs && objs->is_array()) readObjects(ctx_, objs);
    readTemplates(ctx_, assets);
    ctx_.assetList = assets && assets->is_array() ? &assets : nullptr;
    checkMachineDefinitions(ctx_);
    if (const Cursor objs = root["objects"]; objs && objs->is_array()) readObjectContents(ctx_, objs);
    readTemplateContents(ctx_, assets, sceneObjects_);
    if (const Cursor s = root["script"]) readScript(ctx_, s, nullptr);
    // Comes after all the readers, once the events they use have been gathered.
    events_.report(diag_, registry_);
    // The resolver and `assets` are locals of this call, so ctx_ must not keep pointers to them.
    // The check's own options are cleared too, so that the build does not run with them.
    ctx_.resolver = nullptr;
    ctx_.assetList = nullptr;
    ctx_.actionChecks = false;
    ctx_.sceneLoads = nullptr;
}

void Loader::applySettings(engine::World& w) {
    scene::applySettings(w, settings_);
    // Hands the assets to the world. The pointers in assets_.byName stay good, since moving a
    // unique_ptr does not move the object it owns.
    sceneAssets(w).replace(std::move(assets_.owned));
}

void Loader::build(engine::World& world, LoadResult& result) {
    diag_.enterBuild();
    // The check may have left warnings, so success is judged by what the build adds: any new
    // diagnostic, even a warning, makes `ok` false.
    const std::size_t before = diag_.size();
    const Cursor root = doc_.root();
    world.loadScene([&](engine::World& w) {
        BuildingResolver resolver(diag_, registry_, w);
        // Goes first so that the world holds the scene's assets before the objects that name them
        // are made.
        applySettings(w);
        readParts(resolver, root, &result.script);
    });
    result.ok = diag_.size() == before;
    result.settings = settings_;
    result.name = name_;
}

// Works in passes over the same trees: objects and templates, then their parts, then their
// contents, then the script. Each pass may refer to what an earlier one made, even for an object
// later in the file, so the passes must not be merged.
void Loader::readParts(BuildingResolver& resolver, const Cursor& root, Script* script) {
    ctx_.resolver = &resolver;
    ctx_.building = true;
    const Cursor objs = root["objects"];
    const Cursor assets = root["assets"];
    const bool hasObjects = objs && objs->is_array();
    ctx_.assetList = assets && assets->is_array() ? &assets : nullptr;
    if (hasObjects) readObjects(ctx_, objs);
    readTemplates(ctx_, assets);
    if (hasObjects) addObjectParts(resolver, objs);
    addTemplateParts(ctx_, resolver, assets, sceneObjects_);
    if (hasObjects) readObjectContents(ctx_, objs);
    readTemplateContents(ctx_, assets, sceneObjects_);
    if (const Cursor s = root["script"]) readScript(ctx_, s, script);
    assets_.prototypes.clear();  // the machines every use was copied from
    ctx_.resolver = nullptr;
    ctx_.assetList = nullptr;
    ctx_.building = false;
}

void Loader::rebuild(engine::World& world, const json& before, ReloadResult& result) {
    diag_.enterBuild();
    // Counts errors alone, so a warning during a reload does not clear `ok`, unlike in build.
    const std::size_t errors = diag_.errors();
    const SceneEdit edit(before, doc_.value);
    // The same document with, in each component the file had, only the fields the edit changed.
    JsonDocument edited{doc_.value, doc_.positions};
    // Cuts down the copy; doc_ stays whole because the script comparison below still reads it.
    edit.keepChangedFields(edited.value, result.changes);
    const Cursor root = edited.root();
    // Assets the edit left as they were are the running ones, so that what the edited entries
    // name is what the running scene holds; the others join them.
    SceneAssets& running = sceneAssets(world);
    std::vector<std::unique_ptr<engine::Asset>> fresh;
    for (std::unique_ptr<engine::Asset>& a : assets_.owned) {
        engine::Asset* old = running.find(a->name());
        // An unchanged asset makes byName point back to the running object, and the newly read
        // twin stays in `owned`. A new or changed one moves to `fresh`. The redirect must come
        // before the clear below, which destroys the twins.
        if (old && edit.sameAsset(a->name())) assets_.byName[a->name()] = old;
        else fresh.push_back(std::move(a));
    }
    assets_.owned.clear();
    world.beginLoad();
    {
        ReloadingResolver resolver(diag_, registry_, world, edit, protos_);
        readParts(resolver, root, &result.script);
        resolver.finish(result.changes);
        // A missing script reads as JSON null on both sides, so adding or removing one counts as a
        // change.
        if (doc_.value.value("script", json()) != before.value("script", json()))
            result.changes.push_back("script changed");
        // Inside this loop `running` is the machine in use and hides the SceneAssets of the same
        // name.
        for (const auto& [running, made] : resolver.swaps) result.machines.push_back({running, made});
    }
    // Running assets go behind the fresh ones, because SceneAssets::find returns the first match.
    // An edited asset is then found before its old version, which stays owned for objects that
    // still point to it.
    for (std::unique_ptr<engine::Asset>& a : running.release()) fresh.push_back(std::move(a));
    running.replace(std::move(fresh));
    world.endLoad();
    result.ok = diag_.errors() == errors;
}

}  // namespace

ReloadResult reloadSceneText(std::string_view before, std::string_view now, const std::string& fileName,
                             const fsm::TypeRegistry& registry, engine::World& world, const LoadLimits& limits) {
    ReloadResult result;
    {
        Loader loader(registry, fileName, result.diagnostics);
        if (loader.parse(now, limits)) loader.check(false);
        // One test covers both a failed parse and a failed check.
        if (!loader.hasErrors()) {
            // The running scene's file, as it was read (it loaded, so it parses).
            std::vector<Diagnostic> ignored;
            Diagnostics quiet(fileName, ignored);
            JsonDocument was;
            parseDocument(before, limits, quiet, was);
            loader.rebuild(world, was.value, result);
            // Set even if rebuild reported errors, since the world has been changed by then; `ok`
            // tells whether that went without errors.
            result.applied = true;
        }
    }
    sortDiagnostics(result.diagnostics);
    return result;
}

LoadResult loadSceneText(std::string_view text, const std::string& fileName, const fsm::TypeRegistry& registry,
                         engine::World& world, const LoadLimits& limits) {
    LoadResult result;
    {
        // The inner block ends the Loader, which writes into result.diagnostics, before that list
        // is sorted.
        Loader loader(registry, fileName, result.diagnostics);
        if (loader.parse(text, limits)) loader.check(false);
        if (!loader.hasErrors()) loader.build(world, result);
    }
    sortDiagnostics(result.diagnostics);
    return result;
}

LoadResult loadSceneFile(const std::string& path, const fsm::TypeRegistry& registry, engine::World& world,
                         const LoadLimits& limits) {
    LoadResult result;
    std::string text;
    // When the file cannot be read, the result carries the reader's diagnostics and `ok` stays
    // false.
    if (!readSceneFile(path, text, limits.maxBytes, result.diagnostics)) return result;
    return loadSceneText(text, path, registry, world, limits);
}

std::vector<Diagnostic> checkSceneText(std::string_view text, const std::string& fileName,
                                       const fsm::TypeRegistry& registry, const LoadLimits& limits,
                                       std::vector<std::string>* sceneLoads) {
    std::vector<Diagnostic> diags;
    {
        Loader loader(registry, fileName, diags);
        // Passes true to turn on the actions' own checks, which the load and the reload leave off.
        if (loader.parse(text, limits)) loader.check(true, sceneLoads);
    }
    sortDiagnostics(diags);
    return diags;
}

std::vector<Diagnostic> checkSceneFile(const std::string& path, const fsm::TypeRegistry& registry,
                                       const LoadLimits& limits, std::vector<std::string>* sceneLoads) {
    std::vector<Diagnostic> diags;
    std::string text;
    if (!readSceneFile(path, text, limits.maxBytes, diags)) return diags;
    return checkSceneText(text, path, registry, limits, sceneLoads);
}

}  // namespace scene
