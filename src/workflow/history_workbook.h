#pragma once

#include <filesystem>
#include <string>

#include "history/store.h"
#include "platform/xlsx/xlsx_workbook.h"

namespace jdrank::workflow {

// The history as one Excel sheet "历史", one row per hit of each run (a run without a hit has
// one row of its own): 时间, 关键词, 店铺, 排名, 自然排名, 广告, 价格, 商品名称, 商品地址,
// 页数, 完整, 来源 (浏览器 or HTTP). Ranks and prices are numbers; the address is the full item
// page address on `itemHost`.
history::Result<platform::XlsxSheet> HistorySheet(history::Store& store,
                                                  const history::RunFilter& filter,
                                                  const std::string& itemHost);

// Writes HistorySheet to `file` (replacing it only once it is complete).
history::Status WriteHistoryXlsx(history::Store& store, const history::RunFilter& filter,
                                 const std::string& itemHost, const std::filesystem::path& file);

}  // namespace jdrank::workflow
