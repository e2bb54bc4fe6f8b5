/*
 * Reads the "assets" list into the load's asset table and later answers lookups by name. An
 * entry's name, type and members are checked first. Machine definitions and stored templates are
 * then noted by their position in the list for later readers, while other kinds are made at once
 * by the reader found through findAssetType. A faulty entry is reported and the following ones are
 * still read.
 */
#include "scene/load/AssetReader.h"

#include <functional>

#include "scene/load/AssetTypes.h"

namespace scene {

namespace {

// An asset entry's members as its kind's reader sees them.
class EntryInput : public AssetInput {
public:
    EntryInput(const Cursor& c, std::string name, std::function<void(const Cursor&, std::string)> err)
        : c_(c), name_(std::move(name)), err_(std::move(err)) {}
    const std::string& name() const override { return name_; }
    const json* member(std::string_view key) const override {
        // The pointer refers into the document itself, so it is valid as long as the document is
        // left unchanged.
        const auto it = c_->find(std::string(key));
        return it == c_->end() ? nullptr : &*it;
    }
    void error(std::string_view key, std::string message, long index) override {
        if (key.empty()) {
            err_(c_, std::move(message));
            return;
        }
        // A negative index means the member as a whole. With key "keys" and index 2 the error is
        // placed at the third key.
        const Cursor m = c_[key];
        if (index >= 0) err_(m.at(static_cast<std::size_t>(index)), std::move(message));
        else err_(m, std::move(message));
    }

private:
    // Held by reference, so the Cursor must outlive this object; readEntry keeps both within one
    // call.
    const Cursor& c_;
    std::string name_;
    std::function<void(const Cursor&, std::string)> err_;
};

std::vector<std::string> typeNames() {
    std::vector<std::string> out;
    for (const AssetType& t : assetTypes()) out.emplace_back(t.name);
    return out;
}

// The kind an entry names, or nullptr after reporting.
const AssetType* entryType(LoadContext& ctx, const Cursor& a, std::string& name, std::string& type) {
    Diagnostics& diag = ctx.diag;
    const Cursor nc = a["name"], tc = a["type"];
    if (!diag.present(nc, a, "asset: expected a \"name\"") || !diag.string(nc, name, "asset name")) return nullptr;
    if (!diag.present(tc, a, "asset " + quote(name) + ": expected a \"type\" (" + joinNames(typeNames()) + ")") ||
        !diag.string(tc, type, "asset type"))
        return nullptr;
    const AssetType* t = findAssetType(type);
    if (!t) {
        diag.error(tc, "unknown asset type " + quote(type) + didYouMean(fsm::nearestName(type, typeNames())));
        return nullptr;
    }
    // Made assets, templates and machines are kept in separate tables but share one set of names,
    // so all three are searched.
    const auto& tn = ctx.assets.templateNames;
    if (ctx.assets.byName.count(name) || std::find(tn.begin(), tn.end(), name) != tn.end() ||
        ctx.assets.machine(name)) {
        diag.error(nc, "a second asset named " + quote(name) + "; expected asset names to be unique");
        return nullptr;
    }
    return t;
}

void readEntry(LoadContext& ctx, const Cursor& a, std::size_t index) {
    Diagnostics& diag = ctx.diag;
    if (!diag.wantObject(a, "asset")) return;
    std::string name, type;
    const AssetType* t = entryType(ctx, a, name, type);
    if (!t) return;
    const std::vector<std::string>& members = t->members;
    // An unknown member is reported but does not stop the entry from being read, so faults in its
    // known members come out too.
    a.forMembers([&](const Cursor& m) {
        if (m.key() == "name" || m.key() == "type") return;
        if (std::find(members.begin(), members.end(), m.key()) != members.end()) return;
        diag.error(m,
                   "unknown member " + quote(m.key()) + " of a " + type + " asset" +
                       didYouMean(fsm::nearestName(m.key(), members)),
                   true);
    });
    // Must come before the test on t->read, which takes a type without a reader for a template.
    if (type == kMachineAssetType) {  // a machine definition: read once for its own check, then per use
        ctx.assets.machineNames.push_back(name);
        ctx.assets.machines.push_back(index);
        ctx.index.indexDefinition(a, name);
        return;
    }
    if (!t->read) {  // a stored template: an object tree for the object readers
        ctx.assets.templates.push_back(index);
        ctx.assets.templateNames.push_back(name);
        return;
    }
    EntryInput in(a, name, [&](const Cursor& at, std::string msg) {
        diag.error(at, type + " asset " + quote(name) + ": " + msg);
    });
    const std::size_t before = diag.errors();
    std::unique_ptr<engine::Asset> made = t->read(in);
    if (!made) {
        // A reader may return null without reporting. This adds a general error in that case, so
        // that a lost asset cannot pass the check, and stays quiet when the reader gave its own.
        if (diag.errors() == before) diag.error(a, type + " asset " + quote(name) + " could not be read");
        return;
    }
    // The raw pointer must be taken before the move below, which leaves `made` null. byName
    // borrows the asset and `owned` keeps it alive.
    ctx.assets.byName[name] = made.get();
    ctx.assets.owned.push_back(std::move(made));
}

}  // namespace

void readAssets(LoadContext& ctx, const Cursor& list) {
    if (!ctx.diag.wantArray(list, "\"assets\"")) return;
    for (std::size_t i = 0; i < list.size(); ++i) readEntry(ctx, list.at(i), i);
}

bool resolveAsset(LoadContext& ctx, const Cursor& at, const std::string& name, engine::Object*& out,
                  const std::string& what) {
    // Searches made assets alone, so the name of a template or machine ends in the error. On
    // failure `out` is set to null and no stale pointer is left behind.
    auto it = ctx.assets.byName.find(name);
    if (it == ctx.assets.byName.end()) {
        ctx.diag.error(at, what + ": no asset named " + quote(name) +
                               "; expected the name of an entry under \"assets\"" +
                               didYouMean(fsm::nearestName(name, ctx.assets.names())));
        out = nullptr;
        return false;
    }
    out = it->second;
    return true;
}

}  // namespace scene
