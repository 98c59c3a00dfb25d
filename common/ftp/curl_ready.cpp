/*
 * Runs libcurl's global set-up on the first call and keeps its result for later ones.
 */
#include "common/ftp/curl_ready.h"

#include <curl/curl.h>

namespace tanvolet {

bool curlReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

} // namespace tanvolet
