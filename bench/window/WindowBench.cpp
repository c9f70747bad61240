// Benchmarks of the main window, in the window's own process under Wine.
//   window-bench add N             N rows through the result list's own add (and what a row costs
//                                  near 5%, 50% and 95% of N), then, up to 20,000 rows, N rows into
//                                  a list view that re-sorts all its rows after every add (the
//                                  baseline); prints the times, their ratio and the peak memory
//   window-bench search DIR TEXT   a search from the shown window: from the click on Search until
//                                  the handler returns; prints the time and the number of rows
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "Application.h"
#include "MainForm.h"
#include "CaptionOrder.h"
#include "WideText.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Paths in the instruments' folder layout, in a fixed shuffled order.
std::vector<std::u16string> Captions(int count) {
  std::vector<std::u16string> captions;
  for (int i = 0; i < count; ++i) {
    const std::wstring path = L"D:\\Data\\Plate" + std::to_wstring(i / 480) + L"\\Sample" +
                              std::to_wstring(i / 96 % 5) + L"\\0_" + wchar_t(L'A' + i / 12 % 8) +
                              std::to_wstring(1 + i % 12) + L"\\1\\1SLin\\acqus";
    captions.push_back(quillmere::FromWide(path));
  }
  std::shuffle(captions.begin(), captions.end(), std::mt19937(20240101));
  return captions;
}

int CALLBACK ByCaption(LPARAM a, LPARAM b, LPARAM) {
  return quillmere::CompareCaptions(reinterpret_cast<const std::u16string*>(a)->c_str(),
                                    reinterpret_cast<const std::u16string*>(b)->c_str());
}

// The list as a list view that sorts itself on every caption set would keep it.
double BaselineAdd(HWND parent, const std::vector<std::u16string>& captions) {
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, 700, 240, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 350;
  ListView_InsertColumn(list, 0, &column);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);  // as the list is during a search
  std::deque<std::u16string> rows;
  const auto start = Clock::now();
  for (const std::u16string& caption : captions) {
    std::u16string& row = rows.emplace_back(caption);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = ListView_GetItemCount(list);
    item.pszText = const_cast<wchar_t*>(quillmere::AsWide(row));
    item.lParam = reinterpret_cast<LPARAM>(&row);
    ListView_InsertItem(list, &item);
    ListView_SortItems(list, ByCaption, 0);
  }
  const double seconds = SecondsSince(start);
  DestroyWindow(list);
  return seconds;
}

constexpr int kBlock = 1000;

// Also the time of every block of kBlock rows, to show what a row costs at each length of the list.
double OwnAdd(quillmere::TfrmMain& form, const std::vector<std::u16string>& captions, std::vector<double>& blocks) {
  form.JvListView1.BeginUpdate();  // as during a search
  const auto start = Clock::now();
  auto blockStart = start;
  for (size_t i = 0; i < captions.size(); ++i) {
    form.JvListView1.AddRow({captions[i], {u"comment", u"2024-01-01", u"positive"}, 3});
    if ((i + 1) % kBlock == 0) {
      blocks.push_back(SecondsSince(blockStart));
      blockStart = Clock::now();
    }
  }
  const double seconds = SecondsSince(start);
  form.JvListView1.EndUpdate();
  return seconds;
}

bool InCaptionOrder(const quillmere::TJvListView& list) {
  for (int i = 1; i < list.RowCount(); ++i) {
    if (quillmere::CompareCaptions(list.Caption(i - 1).data(), list.Caption(i).data()) > 0) return false;
  }
  return true;
}

size_t PeakMemoryKb() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters.PeakWorkingSetSize / 1024;
}

int Add(int count) {
  quillmere::TApplication application;
  quillmere::TfrmMain form(application);
  const std::vector<std::u16string> captions = Captions(count);
  std::vector<double> blocks;
  const double own = OwnAdd(form, captions, blocks);
  if (!InCaptionOrder(form.JvListView1) || form.JvListView1.RowCount() != count) {
    std::fprintf(stderr, "the list is not in caption order\n");
    return 1;
  }
  const size_t ownPeak = PeakMemoryKb();
  std::printf("rows %d\nown add s %.4f\npeak after own add KB %zu\n", count, own, ownPeak);
  for (const int length : {count / 20, count / 2, count * 19 / 20}) {
    const size_t block = static_cast<size_t>(length / kBlock);
    if (block < blocks.size()) std::printf("own add us per row near %d rows %.1f\n", length, blocks[block] * 1e6 / kBlock);
  }
  // The baseline costs hours beyond some tens of thousands of rows.
  if (count > 20000) return 0;
  form.JvListView1.Clear();
  const double baseline = BaselineAdd(form.Handle(), captions);
  std::printf("baseline s %.4f\nratio %.1f\n", baseline, baseline / own);
  return 0;
}

int Search(const wchar_t* root, const wchar_t* text) {
  quillmere::TApplication application;
  quillmere::TfrmMain form(application);
  form.Show(SW_SHOWNORMAL);
  application.ProcessMessages();
  form.SetStartDirectory(quillmere::FromWide(root));
  SetWindowTextW(form.edSearchText, text);
  const auto start = Clock::now();
  SendMessageW(form.btnSearch, BM_CLICK, 0, 0);
  const double seconds = SecondsSince(start);
  std::printf("rows %d\nwindow search s %.3f\npeak KB %zu\n", form.JvListView1.RowCount(), seconds,
              PeakMemoryKb());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"add" && argc == 3) return Add(std::max(1, _wtoi(argv[2])));
  if (mode == L"search" && argc == 4) return Search(argv[2], argv[3]);
  std::fprintf(stderr, "usage: window-bench add N | window-bench search DIR TEXT\n");
  return 2;
}
