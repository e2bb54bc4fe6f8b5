#pragma once
// Parses two date texts with a date pattern and stores one measure of the span between them.
#include <cstdint>
#include <string>

#include "fsm/StateAction.h"

namespace game {

class GetTimeSpanBetweenDates : public fsm::StateAction {
public:
    FSM_TYPE(GetTimeSpanBetweenDates)

    // Which measure of the span (end minus start) to store.
    enum class TimeSpanInfo : std::int32_t {
        Milliseconds = 0,
        TotalMilliseconds = 1,
        Seconds = 2,
        TotalSeconds = 3,
        Minutes = 4,
        totalMinutes = 5,
        Hours = 6,
        TotalHours = 7,
        Days = 8,
        TotalDays = 9,
    };
    static const fsm::EnumInfo kTimeSpanInfoInfo;

    TimeSpanInfo getSpanInfo = TimeSpanInfo::Days;
    fsm::StringVar startDate;
    fsm::StringVar endDate;
    fsm::StringVar dateFormat;
    fsm::FloatVar storeValue;
    bool everyFrame = false;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

    void DoGetSpanTimeInfo();

private:
    // dateFormat with dd made d, kept until the pattern changes so frames do not rebuild it.
    const std::string& dayTolerantPattern();
    std::string patternSource_;
    std::string pattern_;
    bool patternReady_ = false;
};

}  // namespace game
