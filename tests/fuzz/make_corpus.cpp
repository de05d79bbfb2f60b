// Writes the seed corpus of the fuzz targets from the demo site's markups:
//   fuzz_make_corpus tests/fuzz/corpus
// Each seed is cut short so that the corpus stays a few KB per target.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "demosite/demo_catalogue.h"
#include "demosite/demo_markup.h"
#include "demosite/demo_pages.h"

namespace {

namespace fs = std::filesystem;
using jdrank::demo::DemoMarkup;

constexpr std::size_t kSearchSeedBytes = 1500;
constexpr std::size_t kItemSeedBytes = 900;

void Write(const fs::path& folder, const std::string& name, std::string_view bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

std::string Cut(std::string_view text, std::size_t bytes) {
    return std::string(text.substr(0, bytes));
}

// FuzzedDataProvider's string form: a backslash doubled, the string ended by "\" and one more
// byte.
std::string ProviderString(std::string_view text) {
    std::string result;
    for (const char c : text) {
        result += c;
        if (c == '\\')
            result += '\\';
    }
    return result + "\\n";
}

void SearchPages(const fs::path& root) {
    for (const auto markup :
         {DemoMarkup::Classic, DemoMarkup::HalfWidthYen, DemoMarkup::PromoWithoutLineFeed,
          DemoMarkup::AdTiles, DemoMarkup::EbookLinks, DemoMarkup::Tiles2024,
          DemoMarkup::ShopIdOnly, DemoMarkup::Mixed}) {
        const auto page = jdrank::demo::SearchHalfPage("苹果6s", 1, "item.jd.com", markup);
        // Skip the page head: start a little before the first product's price.
        auto at = page.find("<em>");
        at = at == std::string::npos || at < 400 ? 0 : at - 400;
        Write(root / "search_page", std::string(MarkupName(markup)),
              Cut(std::string_view(page).substr(at), kSearchSeedBytes));
    }
}

void ItemPages(const fs::path& root) {
    const auto products = jdrank::demo::HalfPageProducts("苹果6s", 1);
    for (const auto markup : {DemoMarkup::Classic, DemoMarkup::ShopNameBlock,
                              DemoMarkup::GlobalPurchase, DemoMarkup::Utf8ItemPages}) {
        const auto page = jdrank::demo::ItemPage(products.front().id, markup);
        const std::string headers = "Content-Type: " + page.contentType + "\r\n";
        // The shop markup stands near the end of the demo's item pages: keep the head and tail.
        std::string body = page.body;
        if (body.size() > kItemSeedBytes)
            body =
                Cut(body, kItemSeedBytes / 3) + body.substr(body.size() - 2 * kItemSeedBytes / 3);
        Write(root / "item_page", std::string(MarkupName(markup)), ProviderString(headers) + body);
    }
}

// Command line arguments, each ended by a NUL byte.
std::string Arguments(std::initializer_list<std::string_view> args) {
    std::string result;
    for (const auto arg : args)
        result.append(arg).push_back('\0');
    return result;
}

// The targets that take their integers and flags from the end of the input (FuzzedDataProvider)
// get them as the last bytes of the seed.
void Others(const fs::path& root) {
    Write(root / "url_text", "url",
          ProviderString("https://item.jd.com:8443/100.html?x=1#top") + ProviderString("//") +
              ProviderString("/") + ProviderString("a=1; b=2") + "\x03\x01");
    Write(root / "url_text", "cookies",
          ProviderString("__jda=1.2.3; thor=ABC; __jda=1.2.3") + ProviderString("thor=") +
              ProviderString(";") + ProviderString("pin=x") + ";" + "\x01\x00");
    Write(root / "regex_replace", "product",
          ProviderString("<em>￥</em><i>(.*?)</i>") + ProviderString("[$1]") +
              ProviderString("<em>￥</em><i>199.00</i> <em>￥</em><i>5</i>") + "\x00\x01\x01\x00");
    Write(root / "regex_replace", "groups",
          ProviderString("(a)|(b)|#引号") + ProviderString("$2$1$&$$$`$'") +
              ProviderString("ab\"cab") + "\x01\x01\x01\x01");
    Write(root / "charset", "gbk",
          ProviderString("text/html; charset=gbk") + "<meta charset=gbk>\xbe\xa9\xb6\xab" + "\x00");
    Write(root / "charset", "ucs4",
          ProviderString("") + std::string("\0\x11\0\0\0\0\xD8\0", 8) + "\x0B");
    Write(root / "cookie_file", "netscape",
          ProviderString("search.jd.com") + ProviderString("item.jd.com:80") +
              "# Netscape HTTP Cookie File\n\n#HttpOnly_.jd.com\tTRUE\t/\tTRUE\t0\tthor\tABC\r\n"
              ".jd.com\tTRUE\t/\tFALSE\t1893456000\t__jda\t1.2.3\n"
              ".example.com\tTRUE\t/\tFALSE\t0\tother\tx\n" +
              "\x02");
    Write(root / "cookie_file", "one-line",
          ProviderString("[::1]:8080") + " thor=ABC; __jda=1.2.3 ;pin=x\r\n" + "\x01");
    Write(root / "ini_profile", "settings",
          ProviderString("编辑框") + ProviderString("编辑框1") + ProviderString("苹果6s") +
              "; 说明\r\n[编辑框]\r\n编辑框1 = 苹果6s\r\n编辑框2=店铺\n\n[其他]\nkey=v" + "\x01");
    Write(
        root / "cli_options", "search",
        Arguments({"--keyword", "苹果6s", "--shop=Qarvo数码专营店", "--pages", "3", "--no-stop"}));
    Write(root / "cli_options", "save",
          Arguments({"--demo", "--json", "--price-min", "100", "--price-max=2e2", "--save",
                     "hits.txt", "--search-host", "127.0.0.1:8080", "--item-host=[::1]:80"}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_make_corpus CORPUS_FOLDER\n";
        return 2;
    }
    const fs::path root = argv[1];
    SearchPages(root);
    ItemPages(root);
    Others(root);
    return 0;
}
