// The poppler tools run on a temporary copy of the document, their output parsed with regexes.
#include "support/pdf_words.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>

namespace torven::testing {

namespace {

// WordsOf, RasterOf and InfoOf each write the PDF into a TempPdf, run poppler commands on its path
// through Output, and parse what comes back into a plain struct. The copy must outlive the
// commands, which open it by name, so it stays a local of the function. Failures travel as empty
// values: no path, no output or no regex match leaves that part of the result at its defaults.
// Poppler gives lengths in points, 72 to the inch, so 72 pt becomes 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72;

struct PipeCloser {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

// The standard output of command, "" when it cannot be run.
std::string Output(const std::string& command) {
  std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
  if (!pipe) return "";
  std::string out;
  // The count from fread, not a terminating NUL, decides how much is appended, so the zero bytes
  // of black PGM pixels survive.
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

// A temporary file holding pdf, removed when the holder goes.
class TempPdf {
 public:
  explicit TempPdf(const std::string& pdf) {
    char pattern[] = "/tmp/torven-pdf-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) return;
    path_ = pattern;
    bool ok = write(fd, pdf.data(), pdf.size()) == static_cast<ssize_t>(pdf.size());
    // close stands left of && so that the descriptor is closed after a short write too.
    ok = close(fd) == 0 && ok;
    if (!ok) path_.clear();
  }
  ~TempPdf() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string Unescaped(std::string text) {
  // The ampersand comes last: "&amp;lt;" must end as "&lt;", and decoding &amp; first would turn
  // it into "<".
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : kEntities) {
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1))
      text.replace(at, std::char_traits<char>::length(entity), plain);
  }
  return text;
}

}  // namespace

std::string PopplerSkipReason() {
  if (access("/usr/bin/pdftotext", X_OK) != 0 || access("/usr/bin/pdfinfo", X_OK) != 0)
    return "no pdftotext or pdfinfo: install poppler-utils (tools/deps.sh test)";
  return "";
}

std::vector<PdfWord> WordsOf(const std::string& pdf) {
  TempPdf file(pdf);
  std::vector<PdfWord> words;
  if (file.Path().empty()) return words;
  std::string xml = Output("pdftotext -bbox -q '" + file.Path() + "' -");
  // A page tag leaves group 1 unset, which is how the loop tells it from a word; page starts at -1
  // so that the first tag makes it 0.
  static const std::regex kItem(
      R"re(<page [^>]*>|<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  int page = -1;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), kItem); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      ++page;
      continue;
    }
    words.push_back({page, Unescaped(m[5]), std::stod(m[1]) * kMmPerPoint,
                     std::stod(m[2]) * kMmPerPoint, std::stod(m[3]) * kMmPerPoint,
                     std::stod(m[4]) * kMmPerPoint});
  }
  return words;
}

int PdfRaster::At(double xMm, double yMm) const {
  int x = static_cast<int>(xMm * pixelsPerMm);
  int y = static_cast<int>(yMm * pixelsPerMm);
  if (x < 0 || y < 0 || x >= width || y >= height) return 255;
  return grey[static_cast<std::size_t>(y) * width + x];
}

PdfRaster RasterOf(const std::string& pdf, int dpi) {
  TempPdf file(pdf);
  PdfRaster raster;
  if (file.Path().empty()) return raster;
  // A binary PGM: "P5", width, height, maximum value, one white-space byte, then the pixels.
  std::string pgm =
      Output("pdftoppm -q -gray -singlefile -r " + std::to_string(dpi) + " '" + file.Path() + "'");
  std::smatch m;
  // Just one white-space byte may follow 255: a greedy \s+ would swallow leading pixels of grey 10
  // or 32 and shift the image.
  if (!std::regex_search(pgm, m, std::regex(R"(^P5\s+(\d+)\s+(\d+)\s+255\s)"))) return raster;
  raster.width = std::stoi(m[1]);
  raster.height = std::stoi(m[2]);
  std::size_t start = static_cast<std::size_t>(m.length(0));
  // Width and height are already set here, so a short pixel block returns a fresh raster instead
  // of one whose At would read past grey.
  if (pgm.size() - start < static_cast<std::size_t>(raster.width) * raster.height) return {};
  raster.grey.assign(pgm.begin() + static_cast<std::ptrdiff_t>(start), pgm.end());
  raster.pixelsPerMm = dpi / 25.4;
  return raster;
}

PdfInfo InfoOf(const std::string& pdf) {
  TempPdf file(pdf);
  PdfInfo info;
  if (file.Path().empty()) return info;
  std::string text = Output("pdfinfo '" + file.Path() + "'");
  std::smatch m;
  if (std::regex_search(text, m, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(m[1]);
  if (std::regex_search(text, m, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) {
    info.widthMm = std::stod(m[1]) * kMmPerPoint;
    info.heightMm = std::stod(m[2]) * kMmPerPoint;
  }
  std::string fonts = Output("pdffonts '" + file.Path() + "'");
  std::size_t start = 0;
  for (std::size_t end; (end = fonts.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = fonts.substr(start, end - start);
    // The search is case-sensitive: pdffonts' heading spells "type" in lower case and is skipped,
    // while rows naming Type 1 or TrueType are kept.
    if (line.find("DejaVu") != std::string::npos || line.find("Type") != std::string::npos)
      info.fonts.push_back(line);
  }
  return info;
}

}  // namespace torven::testing
