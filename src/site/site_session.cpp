#include "site/site_session.h"

#include "site/block_signs.h"
#include "web/site_address.h"

namespace jdrank::site {

std::string LoginAddress(const SiteHosts& hosts) {
    if (IsLoopbackSetting(hosts.searchHost))
        return SiteAddress(hosts.searchHost, kLoginPath);
    return "https://" + std::string(kLoginHost) + std::string(kLoginPath);
}

}  // namespace jdrank::site
