#pragma once

#include <QString>
#include <optional>

namespace tanvolet {

class MasterVolume
{
public:
    virtual ~MasterVolume() = default;
    // 0..10 from the left channel of the default output, nullopt when no mixer answers.
    virtual std::optional<int> level() = 0;
    // Both channels to level 0..10; false when no mixer answers.
    virtual bool setLevel(int level) = 0;
    virtual QString backendName() const = 0;
};

} // namespace tanvolet
