#pragma once
// The real date and time from a world-time service over HTTP, for the whole run of the app.
//
// One instance lives per run (per world here): the first to wake keeps its object across scene
// loads; a later one destroys its own object. The instance polls the service from its first frame
// on: a request, then 0.2 s of scaled time after each answer. Failed requests sum one frame's
// scaled delta each; once that sum reaches `timeout` the request restarts at once. An answer that
// cannot be read ends the polling for good. Machines read the time through GetCurrentDateTime.
#include <string>

#include "engine/DateTime.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "fsm/Fields.h"
#include "fsm/Registry.h"

namespace game {

class WorldTimeAPI : public engine::Component {
public:
    static constexpr const char* kTypeName = "WorldTimeAPI";
    const char* typeName() const override { return kTypeName; }

    // The one live instance of the world, or nullptr.
    static WorldTimeAPI* Instance(engine::World& world);

    // True from the first successful answer on. Not scene configuration: it shows in the report.
    bool IsTimeLodaed = false;

    // The stored base advanced by the real time since it was stored, to whole milliseconds.
    engine::DateTime GetCurrentDateTime();

    // The date (four digits, two, two at the start) and the time of day (the first two:two:two) of
    // a service's `datetime`, to the second. False, with `error` saying why, when either is missing
    // or not a valid date or time.
    static bool ParseDateTime(const std::string& datetime, engine::DateTime& out, std::string* error = nullptr);

    // The endpoint: the build's service host and the fixed path.
    static const std::string& apiUrl();

    void awake() override;
    void start() override;
    void reportState(engine::StateWriter& out) const override;

    void describe(fsm::FieldVisitor& v);
    static void operations(fsm::Operations<WorldTimeAPI>& ops);

    // For tests and the report: whether the fetch routine still runs.
    bool fetching() const;

private:
    // The shape the service's JSON answer is read into; other members are ignored.
    struct TimeData {
        std::string datetime;
    };

    // The parsed time of the service's answer in `out`, or the line to log when it has none.
    static std::string readAnswer(const std::string& text, engine::DateTime& out);
    engine::Routine GetRealDateTimeFromAPI();
    void storeBase(engine::DateTime base);

    engine::DateTime _currentDateTime;
    double baseRealtime_ = 0;   // real time since start when the base was stored
    bool pastLastDay_ = false;  // GetCurrentDateTime said it stopped at 9999-12-31
    engine::RoutineId fetch_;
};

}  // namespace game
