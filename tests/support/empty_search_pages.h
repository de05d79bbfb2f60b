#pragma once

#include <string>

namespace jdrank::test {

// Search pages that come whole, with the site's marker, and list no product the engine can read.

// Today's search page as a plain HTTP client gets it: the page script's shell, no tiles.
inline std::string ScriptShellPage(const std::string& keyword) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + keyword +
           " - 商品搜索 - 京东</title><script>window.commonAppId='search-pc-java';"
           "window.pageConfig={};</script><script src=\"//storage.360buyimg.com/search/"
           "main.js\"></script></head><body><div id=\"app\"></div></body></html>";
}

// The site's own page for a search without results.
inline std::string NoResultsPage(const std::string& keyword) {
    return "<html><head><title>" + keyword +
           " - 商品搜索 - 京东</title></head><body><div class=\"check-error\">抱歉，没有找到与“" +
           keyword + "”相关的商品</div></body></html>";
}

// Tiles whose links point to another item host, so none is read as a product of this site.
inline std::string ForeignLinksPage(const std::string& keyword) {
    return "<html><head><title>" + keyword +
           " - 商品搜索 - 京东</title></head><body><ul><li class=\"gl-item\"><div "
           "class=\"p-price\">"
           "<strong><em>￥</em><i>9.90</i></strong></div><div class=\"p-name\">"
           "<a href=\"//item.example.com/1.html\"><em>商品</em></a></div></li></ul></body></html>";
}

inline std::string HtmlResponse(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace jdrank::test
