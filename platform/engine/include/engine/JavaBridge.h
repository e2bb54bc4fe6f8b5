#pragma once
// The engine's bridge to the Java side of an Android app: classes, static fields, objects and
// method calls by name with Java values. The overload is picked by the argument types, as Java
// does. Behind the bridge sit stand-ins of the few Android classes the game reaches (the engine's
// player class with its current activity, the activity, the vibrator service, vibration effects);
// every call is recorded with its time so tests and the player's report can say what was asked.
//
// The bridge answers only on Android: off Android every lookup fails with a logged error and no
// object is made, so code that asks anyway shows in the log.
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/World.h"

namespace engine {

class JavaObject;
class JavaBridge;
class Vibrator;

// A Java value: nothing (void or null), long, long[], int, String, or an object.
using JavaValue =
    std::variant<std::monostate, std::int64_t, std::vector<std::int64_t>, std::int32_t, std::string, JavaObject*>;
enum class JavaType { Null, Long, LongArray, Int, String, Object };
JavaType javaType(const JavaValue& v);
const char* javaTypeName(JavaType t);  // "long", "long[]", "int", "String", "Object", "null"
// As the call records write it: 85, [0,200], "vibrator", VibrationEffect, null.
std::string javaText(const JavaValue& v);

// An object or class on the Java side. Classes are objects too: their methods are the static ones.
// Objects belong to the bridge and live as long as the world.
class JavaObject {
public:
    using Method = std::function<JavaValue(std::span<const JavaValue>)>;

    JavaObject(JavaBridge& bridge, std::string className);
    virtual ~JavaObject() = default;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    const std::string& className() const { return className_; }
    // The short name the call records use ("Vibrator" for android.os.Vibrator).
    std::string simpleName() const;
    // How call records write the object as an argument; the short name unless a stand-in says more.
    virtual std::string text() const { return simpleName(); }

    // Calls the method of that name whose parameter types match the arguments. Without one, the
    // bridge logs the Java error and the result is null.
    JavaValue call(std::string_view method) { return call(method, std::span<const JavaValue>()); }
    JavaValue call(std::string_view method, std::initializer_list<JavaValue> args);
    JavaValue call(std::string_view method, std::span<const JavaValue> args);
    // A static field (on a class); null with a logged error when there is none.
    JavaValue getStatic(std::string_view field);

protected:
    void defineMethod(std::string name, std::vector<JavaType> params, Method fn);
    void defineField(std::string name, JavaValue value);
    JavaBridge& bridge() const { return bridge_; }

private:
    struct MethodEntry {
        std::string name;
        std::vector<JavaType> params;
        Method fn;
    };
    JavaBridge& bridge_;
    std::string className_;
    std::vector<MethodEntry> methods_;
    std::vector<std::pair<std::string, JavaValue>> fields_;
};

// One call that went through the bridge.
struct JavaCall {
    double time = 0;     // real seconds since start
    std::string target;  // the object's or class's simple name: "Vibrator", "VibrationEffect"
    std::string method;  // "vibrate"
    std::vector<JavaValue> args;
    std::string text() const;  // "Vibrator.vibrate(85)"
};

class JavaBridge : public WorldService {
public:
    // The engine's player class, whose static field `currentActivity` holds the running activity.
    static constexpr const char* kPlayerClass = "org.engine.player.EnginePlayer";
    static constexpr const char* kCurrentActivityField = "currentActivity";
    static constexpr const char* kVibrationEffectClass = "android.os.VibrationEffect";
    static constexpr int kVibrationEffectApiLevel = 26;  // android.os.VibrationEffect exists from here on

    explicit JavaBridge(World& world);
    ~JavaBridge() override;
    static JavaBridge& of(World& world) { return world.service<JavaBridge>(); }

    World& world() const { return world_; }
    // Only an Android device has a Java side.
    bool available() const { return world_.screen().platform == RuntimePlatform::Android; }

    // A class by its full name; nullptr with a logged error when there is none (or off Android).
    JavaObject* findClass(std::string_view name);

    // Every call so far, in order.
    const std::vector<JavaCall>& calls() const { return calls_; }
    // How many calls named that method on that target ("Activity", "getSystemService").
    int callCount(std::string_view target, std::string_view method) const;

    // The device's vibrator service; made when the activity is first asked for it.
    Vibrator* vibrator() const { return vibrator_; }

    // A Java exception the bridge reports in the engine log ("Java bridge: java.lang....").
    void javaError(std::string_view text);

    // Objects the bridge owns; stand-ins create what their methods return through this.
    template <class T, class... Args>
    T* make(Args&&... args) {
        auto o = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = o.get();
        objects_.push_back(std::move(o));
        return raw;
    }

private:
    friend class JavaObject;
    friend class AndroidActivity;
    void record(const JavaObject& target, std::string_view method, std::span<const JavaValue> args);
    Vibrator* vibratorService();
    void buildClasses();

    World& world_;
    std::deque<std::unique_ptr<JavaObject>> objects_;
    std::vector<JavaObject*> classes_;
    bool built_ = false;
    Vibrator* vibrator_ = nullptr;
    std::vector<JavaCall> calls_;
};

}  // namespace engine
