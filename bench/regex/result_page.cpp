#include "result_page.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

namespace jdrank::bench {
namespace {

constexpr std::string_view kPageHead = R"html(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>手机 - 商品搜索 - 京东</title>
<link type="text/css" rel="stylesheet" href="//misc.360buyimg.com/jdf/1.0.0/unit/ui-base/5.0.0/ui-base.css">
<script type="text/javascript">window.pageConfig={compatible:true,searchType:1,enc:"utf-8"};</script>
</head>
<body>
<div id="J_searchWrap" class="w">
<div id="J_goodsList" class="goods-list-v2 gl-type-1 J-goods-list">
<ul class="gl-warp clearfix" data-tpl="1">
)html";

constexpr std::string_view kPageTail = R"html(</ul>
<span class="clr"></span>
</div>
<div id="J_bottomPage" class="page clearfix"><span class="p-num"><a class="curr">1</a><a href="javascript:;">2</a></span></div>
</div>
<script type="text/javascript">SEARCH.init();</script>
</body>
</html>
)html";

// From the block's start to the price: picture, then colour variants (most of the bytes).
constexpr std::string_view kBlockStart =
    R"html(<li data-sku="@SKU@" data-spu="@SKU@" ware-type="10" class="gl-item">
<div class="gl-i-wrap">
<div class="p-img">
<a target="_blank" title="限时优惠，以旧换新至高补贴300元" href="//item.jd.com/@SKU@.html" onclick="searchlog(1,'@SKU@','@N@','2','','','','','','','');">
<img width="220" height="220" data-img="1" src="//img12.360buyimg.com/n7/jfs/t1/139548/16/29462/71962/6339f1e0E0e4d8a0b/3f2c6b8d1e0a5c7f.jpg.avif" data-lazy-img="done" source-data-lazy-img="">
</a>
<div data-lease="" data-catid="655" data-venid="1000000@D@" data-presale=""></div>
</div>
<div class="p-scroll">
<span class="ps-prev">&lt;</span>
<div class="ps-wrap">
<ul class="ps-main">
)html";

constexpr std::string_view kThumbnail =
    R"html(<li class="ps-item"><a href="javascript:;" class="" title="颜色@T@"><img data-sku="@SKU@@T@" width="25" height="25" data-lazy-img="done" class="err-product" src="//img10.360buyimg.com/n9/s40x40_jfs/t1/1000@T@/200@T@/1234/56789/5f3a@T@E1b2c3d4/a1b2c3d4e5f6a7b8.jpg.avif" data-presale="0" data-done="1"></a></li>
)html";

// Price, name (keyword highlighted, a tab and a space before its end), promotion words, the
// comment link to the item page, the shop line.
constexpr std::string_view kBlockMiddle = R"html(</ul>
</div>
<span class="ps-next">&gt;</span>
</div>
<div class="p-price">
<strong class="J_@SKU@" data-done="1"><em>￥</em><i>@PRICE@</i></strong>
</div>
<div class="p-name p-name-type-2">
<a target="_blank" title="【热卖】大电量长续航，好评如潮" href="//item.jd.com/@SKU@.html" onclick="searchlog(1,'@SKU@','@N@','1','','','','','','','');">
<em>Apple iPhone 15 (A3092) 128GB 蓝色 支持移动联通电信5G 双卡双待<font class="skcolor_ljg">手机</font> 第@N@款	 </em>
<i class="promo-words" id="J_AD_@SKU@">【爆款直降】至高享24期免息，以旧换新补贴</i>
</a>
</div>
<div class="p-commit">
<strong><a id="J_comment_@SKU@" target="_blank" href="//item.jd.com/@SKU@.html#comment">20万+</a>条评价</strong>
</div>
<div class="p-shop" data-dongdong="" data-selfware="1" data-score="5" data-reputation="99">
<span class="J_im_icon"><a target="_blank" class="curr-shop hd-shopname" onclick="searchlog(1,'1000000@D@',0,58)" href="//mall.jd.com/index-1000000@D@.html?from=pc" title="@SHOP@">@SHOP@</a></span>
</div>
<div class="p-icons" id="J_pro_@SKU@">
)html";

constexpr std::string_view kIcon =
    R"html(<i class="goods-icons J-picon-tips J-picon-fix" data-idx="1" data-tips="@T@服务，品质保障，放心购买">@T@</i>
)html";

constexpr std::string_view kBlockEnd = R"html(</div>
<div class="p-operate">
<a class="p-o-btn contrast J_contrast contrast" data-sku="@SKU@" href="javascript:;" onclick="searchlog(1,'@SKU@','@N@','6')"><i></i>对比</a>
<a class="p-o-btn focus J_focus" data-sku="@SKU@" href="javascript:;" onclick="searchlog(1,'@SKU@','@N@','5')"><i></i>关注</a>
<a class="p-o-btn addcart" href="//cart.jd.com/gate.action?pid=@SKU@&pcount=1&ptype=1" target="_blank" onclick="searchlog(1,'@SKU@','@N@','4')" data-limit="0"><i></i>加入购物车</a>
</div>
<div class="p-stock hide" data-isdeliveryable="1" data-stocknum=""></div>
<script type="text/javascript">SEARCH.rec_data[@N@]={sku:"@SKU@",ev:"",ab:"b",pos:@N@,tpl:"1",price:"@PRICE@",src:"main",shopid:"1000000@D@",brand:"14026",cid:"655"};</script>
</div>
</li>
)html";

constexpr std::string_view kShops[] = {"Qarvo数码专营店", "京东自营旗舰店", "华硕电脑官方旗舰店",
                                       "小米京东自营官方旗舰店", "荣耀手机旗舰店"};
constexpr std::string_view kIcons[] = {"自营", "放心购", "券2000-100", "满减", "赠", "秒杀"};
constexpr int kThumbnails = 21;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string Fill(std::string_view pattern,
                 std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string text(pattern);
    for (const auto& [name, value] : values) {
        ReplaceAll(text, name, value);
    }
    return text;
}

std::string ProductBlock(int index) {
    const std::string sku = std::to_string(100012043978L + index * 7919L);
    const std::string n = std::to_string(index + 1);
    const std::string d = std::to_string(index % 10);
    const std::string price = std::to_string(3999 + index * 13) + ".00";
    std::string block = Fill(kBlockStart, {{"@SKU@", sku}, {"@N@", n}, {"@D@", d}});
    for (int t = 0; t < kThumbnails; ++t) {
        block += Fill(kThumbnail, {{"@SKU@", sku}, {"@T@", std::to_string(t)}});
    }
    block += Fill(kBlockMiddle, {{"@SKU@", sku},
                                 {"@N@", n},
                                 {"@D@", d},
                                 {"@PRICE@", price},
                                 {"@SHOP@", std::string(kShops[index % std::size(kShops)])}});
    for (std::string_view icon : kIcons) {
        block += Fill(kIcon, {{"@T@", std::string(icon)}});
    }
    block += Fill(kBlockEnd, {{"@SKU@", sku}, {"@N@", n}, {"@D@", d}, {"@PRICE@", price}});
    return block;
}

}  // namespace

std::string MakeResultPage(int products, std::string_view itemHost) {
    std::string page(kPageHead);
    for (int i = 0; i < products; ++i) {
        page += ProductBlock(i);
    }
    page += kPageTail;
    if (itemHost != "item.jd.com") {
        ReplaceAll(page, "//item.jd.com/", "//" + std::string(itemHost) + "/");
    }
    return page;
}

std::string ProductPattern(std::string_view itemHost) {
    return "<em>￥</em><i>([\\s\\S]*?)</i></strong>([\\s\\S]*?)<em>([\\s\\S]*?)</em>"
           "([\\s\\S]*?)</i>\n([\\s\\S]*?)//" +
           std::string(itemHost) + "/([\\s\\S]*?)#";
}

}  // namespace jdrank::bench
