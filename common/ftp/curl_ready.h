#pragma once

namespace tanvolet {

// libcurl's process-wide set-up, done once before the first handle; false when it failed.
bool curlReady();

} // namespace tanvolet
