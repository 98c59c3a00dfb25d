#pragma once

#include "common/ftp/maker_servers.h"
#include "common/ftp/signature.h"

#include <QObject>
#include <functional>

namespace tanvolet {

// The remote-support tool as fetched: downloaded or not, and what its signature check said.
struct SupportToolFetch
{
    bool downloaded = false;
    SignatureCheck::Result signature = SignatureCheck::Result::NoSignature;
    QString path; // the tool in the program folder, runnable, when downloaded and signed
};

// Fetches a fresh copy of the remote-support tool and its detached signature from the maker's web server
// into the program folder (an earlier copy is removed first), on a thread of its own; done runs on
// context's thread. A copy whose signature does not verify is removed again.
void fetchSupportTool(QObject* context, const MakerServers& servers, const QString& programFolder,
    std::function<void(const SupportToolFetch&)> done);

} // namespace tanvolet
