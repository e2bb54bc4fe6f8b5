/*
 * Simulates the Java side of an Android app inside the engine, so callers can look up classes,
 * read static fields and call methods by name. JavaBridge::findClass builds the known classes on
 * first use and hands out JavaObject pointers. A JavaObject holds a table of methods and fields;
 * call adds the call to the bridge's record, then picks a method by name and argument types. What
 * would be a Java exception becomes an error line in the world's log plus a null result, so
 * callers must test what they get back.
 */
#include "engine/JavaBridge.h"

#include "engine/Vibrator.h"

namespace engine {

// Maps the variant's index to a type, so the case numbers must follow the order of the
// alternatives in JavaValue. A null JavaObject* counts as Null, not Object, which lets javaText
// call text() on an Object without a null check.
JavaType javaType(const JavaValue& v) {
    switch (v.index()) {
        case 1:
            return JavaType::Long;
        case 2:
            return JavaType::LongArray;
        case 3:
            return JavaType::Int;
        case 4:
            return JavaType::String;
        case 5:
            return std::get<JavaObject*>(v) ? JavaType::Object : JavaType::Null;
        default:
            return JavaType::Null;
    }
}

const char* javaTypeName(JavaType t) {
    switch (t) {
        case JavaType::Long:
            return "long";
        case JavaType::LongArray:
            return "long[]";
        case JavaType::Int:
            return "int";
        case JavaType::String:
            return "String";
        case JavaType::Object:
            return "Object";
        case JavaType::Null:
            return "null";
    }
    return "null";
}

std::string javaText(const JavaValue& v) {
    switch (javaType(v)) {
        case JavaType::Long:
            return std::to_string(std::get<std::int64_t>(v));
        case JavaType::Int:
            return std::to_string(std::get<std::int32_t>(v));
        case JavaType::String:
            return "\"" + std::get<std::string>(v) + "\"";
        case JavaType::Object:
            return std::get<JavaObject*>(v)->text();
        case JavaType::LongArray: {
            std::string s = "[";
            for (std::int64_t n : std::get<std::vector<std::int64_t>>(v)) {
                // Size 1 means only the bracket is there, so the first number gets no comma: {0,
                // 100} becomes [0,100] and an empty array becomes [].
                if (s.size() > 1) s += ",";
                s += std::to_string(n);
            }
            return s + "]";
        }
        case JavaType::Null:
            break;
    }
    return "null";
}

std::string JavaCall::text() const {
    std::string s = target + "." + method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + javaText(args[i]);
    return s + ")";
}

// ---- objects ----

JavaObject::JavaObject(JavaBridge& bridge, std::string className) : bridge_(bridge), className_(std::move(className)) {}

// Cuts the package off: "android.os.Vibrator" gives "Vibrator". The bridge records calls under
// this short name, so callCount has to be asked with it too.
std::string JavaObject::simpleName() const {
    const auto dot = className_.rfind('.');
    return dot == std::string::npos ? className_ : className_.substr(dot + 1);
}

void JavaObject::defineMethod(std::string name, std::vector<JavaType> params, Method fn) {
    methods_.push_back({std::move(name), std::move(params), std::move(fn)});
}

void JavaObject::defineField(std::string name, JavaValue value) {
    fields_.emplace_back(std::move(name), std::move(value));
}

JavaValue JavaObject::call(std::string_view method, std::initializer_list<JavaValue> args) {
    return call(method, std::span<const JavaValue>(args.begin(), args.size()));
}

JavaValue JavaObject::call(std::string_view method, std::span<const JavaValue> args) {
    // Recorded before the lookup, so a call that matches no method still shows up in the history
    // and in callCount.
    bridge_.record(*this, method, args);
    for (const MethodEntry& m : methods_) {
        // Overloads are tried in the order they were defined and the first fit wins. Numbers are
        // not widened: an int argument does not fit a long parameter, so calling vibrate with one
        // int ends in NoSuchMethodError.
        if (m.name != method || m.params.size() != args.size()) continue;
        bool fits = true;
        for (std::size_t i = 0; i < args.size() && fits; ++i) {
            const JavaType t = javaType(args[i]);
            // null passes for any reference type, as in Java.
            fits = t == m.params[i] ||
                   (t == JavaType::Null && (m.params[i] == JavaType::Object || m.params[i] == JavaType::String ||
                                            m.params[i] == JavaType::LongArray));
        }
        if (fits) return m.fn(args);
    }
    std::string sig = simpleName() + "." + std::string(method) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) sig += std::string(i ? ", " : "") + javaTypeName(javaType(args[i]));
    bridge_.javaError("java.lang.NoSuchMethodError: " + sig + ")");
    return {};
}

JavaValue JavaObject::getStatic(std::string_view field) {
    for (const auto& [name, value] : fields_)
        if (name == field) return value;
    bridge_.javaError("java.lang.NoSuchFieldError: " + simpleName() + "." + std::string(field));
    return {};
}

// ---- the Android classes behind the bridge ----

// The running activity: hands out system services and its application context.
class AndroidActivity : public JavaObject {
public:
    explicit AndroidActivity(JavaBridge& b) : JavaObject(b, "android.app.Activity") {
        // The lambdas capture this, so the object must stay at its address for as long as its
        // methods can be called.
        defineMethod("getSystemService", {JavaType::String}, [this](std::span<const JavaValue> a) -> JavaValue {
            if (std::get<std::string>(a[0]) == Vibrator::kServiceName) return bridge().vibratorService();
            return static_cast<JavaObject*>(nullptr);  // Android answers null for an unknown service
        });
        defineMethod("getApplicationContext", {}, [this](std::span<const JavaValue>) -> JavaValue {
            // Made on the first request and kept, so repeated calls return the same context
            // object.
            if (!context_) context_ = bridge().make<JavaObject>("android.content.Context");
            return context_;
        });
    }

private:
    JavaObject* context_ = nullptr;
};

namespace {

class PlayerClass : public JavaObject {
public:
    explicit PlayerClass(JavaBridge& b) : JavaObject(b, JavaBridge::kPlayerClass) {
        // Runs inside the make call that builds this class, so the activity exists before
        // findClass can return the class.
        defineField(JavaBridge::kCurrentActivityField, b.make<AndroidActivity>());
    }
};

class VibrationEffectClass : public JavaObject {
public:
    explicit VibrationEffectClass(JavaBridge& b) : JavaObject(b, JavaBridge::kVibrationEffectClass) {
        defineField("DEFAULT_AMPLITUDE", VibrationEffect::kDefaultAmplitude);
        defineMethod("createOneShot", {JavaType::Long, JavaType::Int},
                     [this](std::span<const JavaValue> a) -> JavaValue {
                         const auto ms = std::get<std::int64_t>(a[0]);
                         const auto amplitude = std::get<std::int32_t>(a[1]);
                         // Time is checked before amplitude, and either failure returns null
                         // instead of an effect. Amplitude 255 passes and 256 is refused; the
                         // default constant is let through without the range test.
                         if (ms <= 0) {
                             bridge().javaError("java.lang.IllegalArgumentException: timing must be positive (" +
                                                std::to_string(ms) + ")");
                             return {};
                         }
                         if (amplitude != VibrationEffect::kDefaultAmplitude && (amplitude < 1 || amplitude > 255)) {
                             bridge().javaError(
                                 "java.lang.IllegalArgumentException: amplitude must either be DEFAULT_AMPLITUDE, "
                                 "or between 1 and 255 inclusive (" +
                                 std::to_string(amplitude) + ")");
                             return {};
                         }
                         return bridge().make<VibrationEffect>(ms, amplitude);
                     });
    }
};

}  // namespace

// ---- the bridge ----

JavaBridge::JavaBridge(World& world) : world_(world) {}
JavaBridge::~JavaBridge() = default;

// Builds the classes once. The API level is read only at that moment: below
// kVibrationEffectApiLevel the effect class is left out, and a findClass for it then reports
// ClassNotFoundException.
void JavaBridge::buildClasses() {
    if (built_) return;
    built_ = true;
    classes_.push_back(make<PlayerClass>());
    if (world_.screen().androidApiLevel >= kVibrationEffectApiLevel) classes_.push_back(make<VibrationEffectClass>());
}

JavaObject* JavaBridge::findClass(std::string_view name) {
    if (!available()) {
        javaError("no Java side on " + std::string(runtimePlatformName(world_.screen().platform)) + " (class " +
                  std::string(name) + ")");
        return nullptr;
    }
    buildClasses();
    for (JavaObject* c : classes_)
        if (c->className() == name) return c;
    javaError("java.lang.ClassNotFoundException: " + std::string(name) + " (Android API level " +
              std::to_string(world_.screen().androidApiLevel) + ")");
    return nullptr;
}

int JavaBridge::callCount(std::string_view target, std::string_view method) const {
    int n = 0;
    for (const JavaCall& c : calls_) n += c.target == target && c.method == method;
    return n;
}

void JavaBridge::record(const JavaObject& target, std::string_view method, std::span<const JavaValue> args) {
    calls_.push_back({world_.time().realtimeSinceStartup(), target.simpleName(), std::string(method),
                      std::vector<JavaValue>(args.begin(), args.end())});
}

void JavaBridge::javaError(std::string_view text) { world_.log().error("Java bridge: " + std::string(text)); }

Vibrator* JavaBridge::vibratorService() {
    // The service and its state reporter are created together on the first request, so until the
    // vibrator is asked for, no reporter for it is added here. The reporter keeps a raw pointer,
    // so the Vibrator must outlive it.
    if (!vibrator_) {
        vibrator_ = make<Vibrator>();
        world_.stateReporters().add("vibrator", [v = vibrator_](StateWriter& out) { v->report(out); });
    }
    return vibrator_;
}

}  // namespace engine
