#include "game/scripts/WorldTimeAPI.h"

#include <cmath>
#include <regex>

#include "engine/Http.h"
#include "engine/Json.h"
#include "engine/Observe.h"
#include "engine/World.h"

#ifndef TIME_SERVICE_HOST
// A build may define its own host; the path is appended as is, so the value needs a scheme and no
// trailing slash.
#define TIME_SERVICE_HOST "https://worldtimeapi.org"
#endif

namespace game {

namespace {
// The run's single instance; a world stands for one run of the app.
class TimeInstance : public engine::WorldService {
public:
    explicit TimeInstance(engine::World&) {}
    engine::Ref<WorldTimeAPI> instance;
};
}  // namespace

const std::string& WorldTimeAPI::apiUrl() {
    static const std::string url = std::string(TIME_SERVICE_HOST) + "/api/ip";
    return url;
}

WorldTimeAPI* WorldTimeAPI::Instance(engine::World& world) { return world.service<TimeInstance>().instance.get(); }

void WorldTimeAPI::describe(fsm::FieldVisitor&) {}

void WorldTimeAPI::operations(fsm::Operations<WorldTimeAPI>& ops) {
    ops.add("GetCurrentDateTime", &WorldTimeAPI::GetCurrentDateTime);
}

void WorldTimeAPI::awake() {
    TimeInstance& single = world().service<TimeInstance>();
    // A destroyed instance tests as missing, so a later one takes over.
    if (WorldTimeAPI* live = single.instance.get(); live && live != this && !live->destroyRequested()) {
        world().effects().note(gameObject().path(), "WorldTimeAPI: \"" + live->gameObject().path() +
                                                        "\" already runs; this object is destroyed");
        world().destroy(&gameObject());
        return;
    }
    single.instance = this;
    world().markSurviveSceneLoad(&gameObject());
    // Gives GetCurrentDateTime a usable base before the first answer, and for good if none
    // arrives.
    storeBase(engine::DateTime(world().time().deviceNowTicks()));
}

void WorldTimeAPI::start() { fetch_ = startRoutine(GetRealDateTimeFromAPI()); }

bool WorldTimeAPI::fetching() const { return fetch_ && world().routines().running(fetch_); }

// Both values must change together, because the reader adds the time passed since baseRealtime_ to
// the date.
void WorldTimeAPI::storeBase(engine::DateTime base) {
    _currentDateTime = base;
    baseRealtime_ = world().time().realtimeSinceStartup();
}

engine::DateTime WorldTimeAPI::GetCurrentDateTime() {
    const auto seconds = static_cast<float>(world().time().realtimeSinceStartup() - baseRealtime_);
    // Whole milliseconds, halves away from zero.
    const auto ms = std::llround(static_cast<double>(seconds) * 1000.0);
    const engine::DateTime now = _currentDateTime + engine::TimeSpan(ms * engine::kTicksPerMillisecond);
    // The date type ends with 9999-12-31: later times stay there, said once.
    engine::DateTime last;
    engine::DateTime::fromParts(9999, 12, 31, 23, 59, 59, 999, last);
    last = last + engine::TimeSpan(engine::kTicksPerMillisecond - 1);
    if (now.ticks() <= last.ticks()) return now;
    if (!pastLastDay_)
        world().log().warning("WorldTimeAPI: the current date-time runs past " + last.toString() +
                              ", the last the date type holds; it stays there");
    pastLastDay_ = true;
    return last;
}

bool WorldTimeAPI::ParseDateTime(const std::string& datetime, engine::DateTime& out, std::string* error) {
    static const std::regex datePart(R"(^\d{4}-\d{2}-\d{2})");
    static const std::regex timePart(R"(\d{2}:\d{2}:\d{2})");
    std::smatch m;
    // A part that is not found becomes empty, and parse then refuses the joined text.
    // "2024-01-02T11:30:00.5+02:00" becomes "2024-01-02 11:30:00": fraction and offset are dropped
    // and the hour is not shifted.
    const std::string date = std::regex_search(datetime, m, datePart) ? m.str() : std::string();
    const std::string time = std::regex_search(datetime, m, timePart) ? m.str() : std::string();
    return engine::DateTime::parse(date + " " + time, out, error);
}

// Not part of the routine on purpose. Clang 14 for arm64 miscompiled it there: `fields` lives on
// the stack of each resumption, but the optimizer took its address (with the length, the span that
// arm64 passes as one aggregate) for a loop invariant, computed it once at the routine's first
// entry and kept it in the routine's frame; after the first co_await the reader got the first
// resumption's stack slot, matched no member and left "datetime" empty. (LLVM's loop-invariant
// code motion treated a stack object's address as invariant across a coroutine's suspensions;
// later LLVM releases fix it.) Locals whose address is taken stay out of routine bodies.
std::string WorldTimeAPI::readAnswer(const std::string& text, engine::DateTime& out) {
    TimeData data;
    const engine::JsonField fields[] = {{"datetime", &data.datetime}};
    std::string problem;
    if (!engine::readJsonObject(text, fields, &problem))
        return "The time service's answer could not be read: " + problem;
    if (data.datetime.empty()) return "The time service's answer has no \"datetime\"";
    if (!ParseDateTime(data.datetime, out, &problem))
        return "The time service's datetime \"" + data.datetime + "\" could not be read: " + problem;
    return {};
}

engine::Routine WorldTimeAPI::GetRealDateTimeFromAPI() {
    const float timeout = 1.0f;
    float elapsedTime = 0;
    engine::Log& log = world().log();
    for (;;) {
        engine::HttpRequest request(world(), apiUrl());
        log.info("Getting real datetime...");
        co_await request.send();
        const engine::HttpResult result = request.result();
        if (result == engine::HttpResult::ConnectionError || result == engine::HttpResult::ProtocolError) {
            elapsedTime += world().time().deltaTime();
            if (elapsedTime >= timeout) {
                log.error("Timeout reached. Restarting the request.");
                elapsedTime = 0;
                continue;  // at once: no wait
            }
            log.error("Error: " + request.error());
        } else {
            engine::DateTime parsed;
            if (const std::string problem = readAnswer(request.text(), parsed); !problem.empty()) {
                log.error(problem);
                co_return;
            }
            storeBase(parsed);
            IsTimeLodaed = true;
            log.info("Success.");
            elapsedTime = 0;
        }
        co_await engine::waitSeconds(0.2);
    }
}

void WorldTimeAPI::reportState(engine::StateWriter& out) const {
    out.value("IsTimeLodaed", IsTimeLodaed);
    // The base as stored, without the time passed since.
    out.value("base", _currentDateTime.toString());
    out.value("fetching", fetching());
}

}  // namespace game
