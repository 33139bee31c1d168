// Any bytes as a campaign script and as a compiled campaign: a compile either fails or gives
// a record the loader accepts, and a loaded campaign is always sound.
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "world/Campaign.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto compiled = std::make_unique<CompiledCampaign>();
    std::vector<CampaignDiagnostic> diagnostics;
    if (CompileCampaignText(reinterpret_cast<const char*>(data), static_cast<u32>(size),
                            compiled.get(), &diagnostics) &&
        !CheckCompiledCampaign(*compiled, nullptr))
        std::abort();
    std::string path = FuzzInputFile(data, size, "c.cam");
    if (LoadCompiledCampaign(path.c_str()) && !CheckCompiledCampaign(gCampaign, nullptr))
        std::abort();
    return 0;
}
