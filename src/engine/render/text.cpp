// Font faces, per-character fallback, line layout and the rendered-line cache.
#include "engine/render/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/platform/fs.h"
#include "engine/render/image.h"
#include "engine/core/log.h"
#include "engine/render/image_data.h"

namespace eng {
namespace {

constexpr const char* SYSTEM_FONT_DIR = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* ASSET_FONT_DIR = "assets/fonts/";
constexpr uint32_t ELLIPSIS = 0x2026;
// Counted in lines, not bytes.
constexpr size_t LINE_CACHE_LIMIT = 1500;

// Each font takes the next id and none is reused, so cached lines of a destroyed font cannot be
// mistaken for a new font's.
uint64_t g_next_font_id = 1;

bool ttf_ready() {
  static int state = 0;  // 0 untried, 1 ok, -1 failed
  if (state == 0) {
    // Either outcome is kept, so a failed start is logged once and not tried again.
    state = TTF_WasInit() || TTF_Init() == 0 ? 1 : -1;
    if (state < 0) log_warning("Font: SDL_ttf failed to start (%s)", TTF_GetError());
  }
  return state > 0;
}

// Open faces by (file, size, outline). Kept for the whole process (the set of sizes is small)
// and closed at exit, so that nothing of the font library outlives it.
struct FaceCache {
  std::unordered_map<std::string, TTF_Font*> faces;
  ~FaceCache() {
    for (auto& entry : faces)
      if (entry.second) TTF_CloseFont(entry.second);
    // The library must still be running when faces are closed, so it shuts down last.
    if (TTF_WasInit()) TTF_Quit();
  }
};

TTF_Font* face(const std::string& path, int size, int outline) {
  static FaceCache cache;
  auto& faces = cache.faces;
  if (!ttf_ready() || path.empty()) return nullptr;
  // Clamped before the key is built, so all sizes beyond a limit share one open face.
  size = std::clamp(size, MIN_FONT_SIZE, MAX_FONT_SIZE);
  std::string key = path + '|' + std::to_string(size) + '|' + std::to_string(outline);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), size);
  // The outline is a setting of the open face itself, which is why outlined and plain text use
  // separate entries instead of switching one back and forth.
  if (f && outline > 0) TTF_SetFontOutline(f, outline);
  faces[key] = f;  // a failure is remembered too
  return f;
}

bool face_has(const std::string& path, uint32_t cp) {
  static std::unordered_map<std::string, std::unordered_map<uint32_t, bool>> known;
  auto& m = known[path];
  auto it = m.find(cp);
  if (it != m.end()) return it->second;
  // Coverage is the same at every size, so one small face answers for the whole file. A file that
  // does not open counts as having no glyphs.
  TTF_Font* f = face(path, 16, 0);
  bool has = f && TTF_GlyphIsProvided32(f, cp) != 0;
  m[cp] = has;
  return has;
}

bool file_exists(const std::string& p) {
  // The error_code overload reports failure by returning false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

const std::vector<std::string>& default_fallbacks() {
  static std::vector<std::string> chain = [] {
    std::vector<std::string> c;
    std::string sans = Font::find_font_file("DejaVuSans.ttf");
    if (!sans.empty()) c.push_back(sans);
    // Symbola draws the emoji and arrows DejaVu lacks (in one colour); the asset copy first.
    std::string symbola = std::string(ASSET_FONT_DIR) + "symbola/Symbola.ttf";
    if (fs::asset_exists(symbola)) {
      c.push_back(fs::globalize(symbola));
    } else {
      for (const char* sys : {"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
                              "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf"})
        if (file_exists(sys)) {
          c.push_back(sys);
          break;
        }
    }
    return c;
  }();
  return chain;
}

std::vector<std::string> with_fallbacks(std::vector<std::string> faces) {
  // The caller's faces keep their order and go first, since the earliest face with a glyph wins.
  // Skipping duplicates avoids asking one file twice.
  for (const std::string& f : default_fallbacks())
    if (std::find(faces.begin(), faces.end(), f) == faces.end()) faces.push_back(f);
  return faces;
}

struct Run {
  int face = 0;
  std::string text;
};

// The rendered-line cache: least recently used entries go first.
struct LineCache {
  std::list<std::pair<std::string, std::shared_ptr<const TextImage>>> order;
  std::unordered_map<std::string, decltype(order)::iterator> index;

  std::shared_ptr<const TextImage> get(const std::string& key) {
    auto it = index.find(key);
    if (it == index.end()) return nullptr;
    // Moves the entry to the front without copying it; list iterators survive this, so the index
    // stays valid.
    order.splice(order.begin(), order, it->second);
    return it->second->second;
  }
  // The key must not be in the cache yet. A second entry for it would stay in the list, and its
  // eviction would erase the index of the newer one.
  void put(const std::string& key, std::shared_ptr<const TextImage> img) {
    order.emplace_front(key, std::move(img));
    index[key] = order.begin();
    while (order.size() > LINE_CACHE_LIMIT) {
      // The index entry goes first, because its key is read from the list entry about to be
      // destroyed.
      index.erase(order.back().first);
      order.pop_back();
    }
  }
};
LineCache& line_cache() {
  static LineCache c;
  return c;
}

struct Piece {
  SDL_Surface* surface;  // RGBA32
  int x;
  int y;
};

// Lays white pieces into one texture, keeping the strongest coverage where they overlap.
TextureRef compose(const std::vector<Piece>& pieces, Vec2& offset) {
  if (pieces.empty()) return nullptr;
  // The box grows to hold all pieces: one at x = -2 and one at x = 30 that is 20 wide give -2 to
  // 50, so 52 pixels.
  int x0 = pieces[0].x, y0 = pieces[0].y, x1 = x0, y1 = y0;
  for (const Piece& p : pieces) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x + p.surface->w);
    y1 = std::max(y1, p.y + p.surface->h);
  }
  if (x1 <= x0 || y1 <= y0) return nullptr;
  Image img(x1 - x0, y1 - y0);
  // Transparent pixels are white as well, so linear filtering at glyph edges blends only coverage
  // and brings in no other colour.
  for (size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 255;
  for (const Piece& p : pieces) {
    SDL_LockSurface(p.surface);
    for (int y = 0; y < p.surface->h; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(p.surface->pixels) + static_cast<size_t>(y) * p.surface->pitch;
      // Subtracting the box origin turns positions on the line, which may be negative, into
      // positions in the image.
      uint8_t* out = &img.rgba[(static_cast<size_t>(y + p.y - y0) * img.width + (p.x - x0)) * 4];
      for (int x = 0; x < p.surface->w; ++x) out[x * 4 + 3] = std::max(out[x * 4 + 3], row[x * 4 + 3]);
    }
    SDL_UnlockSurface(p.surface);
  }
  // Tells the caller where the texture's corner lies relative to the line's origin, as the box may
  // begin left of it or above it.
  offset = {static_cast<double>(x0), static_cast<double>(y0)};
  TextureRef t = create_texture(img);
  if (t) t->filter = TextureFilter::LINEAR;
  return t;
}

}  // namespace

std::vector<uint32_t> utf8_decode(const std::string& s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length; 0 marks a byte that cannot start one.
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
    // The length check comes before the continuation bytes are read, so a sequence cut off by the
    // end of the string is rejected without reading past it.
    bool ok = n > 0 && i + n <= s.size();
    for (int k = 1; ok && k < n; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 2) ok = false;
      else cp = (cp << 6) | (c & 0x3f);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips one byte only, so a valid character right after a broken one is still found.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string utf8_encode(const std::vector<uint32_t>& cps, size_t from, size_t count) {
  std::string out;
  // npos is tested on its own because adding it to from would wrap around.
  size_t end = count == std::string::npos ? cps.size() : std::min(cps.size(), from + count);
  for (size_t i = from; i < end; ++i) {
    uint32_t c = cps[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00E9 becomes C3 A9: the top bits 3 go into the first byte, the low six bits 0x29 into
      // the second.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

Font::Font(std::vector<std::string> faces) : faces_(std::move(faces)), id_(g_next_font_id++) {}
Font::~Font() = default;

std::string Font::find_font_file(const std::string& file_name) {
  // Assets come before system fonts, so a bundled copy wins. An empty string means that neither
  // place has the file.
  std::string asset = std::string(ASSET_FONT_DIR) + file_name;
  if (fs::asset_exists(asset)) return fs::globalize(asset);
  std::string sys = std::string(SYSTEM_FONT_DIR) + file_name;
  return file_exists(sys) ? sys : std::string();
}

FontRef Font::load_chain(const std::vector<std::string>& paths) {
  static std::map<std::vector<std::string>, FontRef> loaded;
  // Keyed by the paths as given and in order, so the same faces in another order make a different
  // font.
  auto it = loaded.find(paths);
  if (it != loaded.end()) return it->second;
  // A face the build could not fetch is missing for the whole run: one line says so, and the
  // chain goes on without it (down to the default face).
  static std::set<std::string> missing;
  std::vector<std::string> faces;
  for (const std::string& p : paths) {
    std::string full = fs::globalize(p);
    // Opening the face as well as finding it keeps unreadable font files out of the chain.
    if (!file_exists(full) || !face(full, 16, 0)) {
      if (missing.insert(full).second) log_warning("Font: cannot load '%s'; drawing with DejaVu Sans", p.c_str());
      continue;
    }
    faces.push_back(full);
  }
  // Null only when none of the requested faces loaded; the fallbacks alone do not make a font
  // here. This result is not stored.
  if (faces.empty()) return nullptr;
  FontRef f = std::make_shared<Font>(with_fallbacks(std::move(faces)));
  loaded[paths] = f;
  return f;
}

FontRef Font::load(const std::string& path) { return load_chain({path}); }

FontRef Font::get_default() {
  static FontRef f = []() -> FontRef {
    const auto& chain = default_fallbacks();
    // The font is still created, with no faces: it measures as 0 and renders nothing.
    if (chain.empty()) log_warning("Font: no default font found (DejaVu Sans)");
    return std::make_shared<Font>(chain);
  }();
  return f;
}

FontRef Font::get_default_bold() {
  static FontRef f = []() -> FontRef {
    std::string bold = find_font_file("DejaVuSans-Bold.ttf");
    // Shares the regular default font, id included, so both also share cached lines.
    if (bold.empty()) return get_default();
    return std::make_shared<Font>(with_fallbacks({bold}));
  }();
  return f;
}

bool Font::has_glyph(uint32_t cp) const {
  for (const std::string& f : faces_)
    if (face_has(f, cp)) return true;
  return false;
}

int Font::face_for(uint32_t cp) const {
  // Skips the lookup for plain text and keeps ASCII in the main face even when it sits between
  // symbols from a fallback.
  if (cp < 0x80) return 0;  // every face we ship covers ASCII
  for (size_t i = 0; i < faces_.size(); ++i)
    if (face_has(faces_[i], cp)) return static_cast<int>(i);
  // With no face covering the character, the main face draws whatever it has for a missing glyph.
  return 0;
}

double Font::get_height(int size) const {
  // Only the main face sets the line metrics, so a symbol from a fallback does not change the
  // spacing of lines.
  TTF_Font* f = faces_.empty() ? nullptr : face(faces_[0], size, 0);
  return f ? TTF_FontHeight(f) : 0.0;
}
double Font::get_ascent(int size) const {
  TTF_Font* f = faces_.empty() ? nullptr : face(faces_[0], size, 0);
  return f ? TTF_FontAscent(f) : 0.0;
}
double Font::get_descent(int size) const {
  TTF_Font* f = faces_.empty() ? nullptr : face(faces_[0], size, 0);
  // SDL_ttf gives the descent as a negative number; callers get the distance below the baseline as
  // a positive one.
  return f ? -TTF_FontDescent(f) : 0.0;
}

namespace {
std::vector<Run> split_runs(const Font& font, const std::vector<uint32_t>& cps) {
  std::vector<Run> runs;
  std::vector<uint32_t> cur;
  int cur_face = -1;
  for (uint32_t c : cps) {
    int fi = font.face_for(c);
    // A run ends where the face changes: a letter, a symbol from a fallback and another letter
    // make three runs. Longer runs let SDL_ttf kern within them.
    if (fi != cur_face && !cur.empty()) {
      runs.push_back({cur_face, utf8_encode(cur)});
      cur.clear();
    }
    cur_face = fi;
    cur.push_back(c);
  }
  if (!cur.empty()) runs.push_back({cur_face, utf8_encode(cur)});
  return runs;
}

double runs_width(const Font& font, const std::vector<Run>& runs, int size) {
  double w = 0.0;
  for (const Run& r : runs) {
    TTF_Font* f = face(font.get_faces()[static_cast<size_t>(r.face)], size, 0);
    int rw = 0, rh = 0;
    // A run whose face will not open or measure adds no width, and the rest still counts.
    if (f && TTF_SizeUTF8(f, r.text.c_str(), &rw, &rh) == 0) w += rw;
  }
  return w;
}

double cps_width(const Font& font, const std::vector<uint32_t>& cps, size_t from, size_t to, int size) {
  if (to <= from || font.get_faces().empty()) return 0.0;
  std::vector<uint32_t> part(cps.begin() + static_cast<long>(from), cps.begin() + static_cast<long>(to));
  return runs_width(font, split_runs(font, part), size);
}

// Longest prefix of `cps` that, followed by "…", fits in `width`.
std::string shorten_with_ellipsis(const Font& font, std::vector<uint32_t> cps, int size, double width) {
  while (!cps.empty() && cps.back() == ' ') cps.pop_back();
  size_t lo = 0, hi = cps.size();
  // Tests k characters plus the ellipsis, with trailing spaces dropped so that none is left before
  // the dots. A width of 0 or less means no limit.
  auto fits = [&](size_t k) {
    std::vector<uint32_t> t(cps.begin(), cps.begin() + static_cast<long>(k));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    t.push_back(ELLIPSIS);
    return width <= 0.0 || cps_width(font, t, 0, t.size(), size) <= width;
  };
  // Taken when a line was cut only by the line limit and has room for the ellipsis after its full
  // text.
  if (fits(hi)) {
    cps.push_back(ELLIPSIS);
    return utf8_encode(cps);
  }
  // Binary search for the longest fit. Rounding mid up makes lo = mid always advance, otherwise
  // two neighbouring values would loop forever. If nothing fits, lo stays 0 and the ellipsis
  // stands alone.
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  std::vector<uint32_t> t(cps.begin(), cps.begin() + static_cast<long>(lo));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  t.push_back(ELLIPSIS);
  return utf8_encode(t);
}

// Greedy word wrap of one paragraph; a word wider than the box is broken between characters.
void wrap_paragraph(const Font& font, const std::vector<uint32_t>& cps, int size, double width,
                    std::vector<std::string>& out) {
  // Only the words are kept, so runs of spaces shrink to one and those at the ends vanish.
  std::vector<std::pair<size_t, size_t>> words;  // [from, to) in cps
  size_t i = 0;
  while (i < cps.size()) {
    while (i < cps.size() && cps[i] == ' ') ++i;
    size_t s = i;
    while (i < cps.size() && cps[i] != ' ') ++i;
    if (i > s) words.push_back({s, i});
  }
  // An empty or blank paragraph still takes one line.
  if (words.empty()) {
    out.emplace_back();
    return;
  }
  std::vector<uint32_t> line;
  auto line_width = [&](const std::vector<uint32_t>& l) { return cps_width(font, l, 0, l.size(), size); };
  for (auto [ws, we] : words) {
    std::vector<uint32_t> cand = line;
    if (!cand.empty()) cand.push_back(' ');
    cand.insert(cand.end(), cps.begin() + static_cast<long>(ws), cps.begin() + static_cast<long>(we));
    // The whole candidate is measured instead of adding word widths, so spaces, kerning and face
    // changes count as they will be drawn.
    if (line_width(cand) <= width) {
      line = std::move(cand);
      continue;
    }
    if (!line.empty()) {
      out.push_back(utf8_encode(line));
      line.clear();
    }
    // The word starts a line; break it while it is too wide on its own.
    size_t s = ws;
    while (s < we) {
      if (cps_width(font, cps, s, we, size) <= width) {
        // What remains of the word fits and stays open as the current line, so the next word can
        // follow it.
        line.assign(cps.begin() + static_cast<long>(s), cps.begin() + static_cast<long>(we));
        break;
      }
      // Searches for the longest piece that fits, starting from one character so that the loop
      // advances even in a box narrower than a glyph.
      size_t lo = s + 1, hi = we;  // at least one character a line
      while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (cps_width(font, cps, s, mid, size) <= width) lo = mid;
        else hi = mid - 1;
      }
      out.push_back(utf8_encode(cps, s, lo - s));
      s = lo;
    }
  }
  out.push_back(utf8_encode(line));
}

std::vector<std::string> split_paragraphs(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    // Dropping carriage returns makes Windows line endings break once.
    if (c == '\r') continue;
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Pushed even when empty, so empty text gives one line and a trailing newline gives an extra
  // one.
  out.push_back(cur);
  return out;
}
}  // namespace

double Font::get_line_width(const std::string& line, int size) const {
  if (faces_.empty() || line.empty()) return 0.0;
  return runs_width(*this, split_runs(*this, utf8_decode(line)), size);
}

Vec2 Font::get_string_size(const std::string& text, int size) const {
  TextLayout l = layout(text, size);
  return l.size;
}

TextLayout Font::layout(const std::string& text, int size, const TextLayoutOptions& opt) const {
  TextLayout L;
  // The layout shares ownership of its font, so the font must itself be held by a shared_ptr when
  // this is called.
  L.font = shared_from_this();
  L.font_size = size;
  L.line_height = get_height(size);
  L.ascent = get_ascent(size);
  const bool limited = opt.width > 0.0;
  std::vector<std::string> lines;
  for (const std::string& p : split_paragraphs(text)) {
    if (opt.wrap && limited) wrap_paragraph(*this, utf8_decode(p), size, opt.width, lines);
    else lines.push_back(p);
  }
  bool cut_last = false;
  if (opt.max_lines > 0 && static_cast<int>(lines.size()) > opt.max_lines) {
    lines.resize(static_cast<size_t>(opt.max_lines));
    L.truncated = true;
    // The last kept line must show that text follows, even when it fits the width by itself.
    cut_last = opt.ellipsis;
  }
  double widest = 0.0;
  for (size_t i = 0; i < lines.size(); ++i) {
    TextLine tl;
    tl.text = lines[i];
    tl.width = get_line_width(tl.text, size);
    bool last = i + 1 == lines.size();
    // Without the ellipsis option a line that is too wide is left whole and does not count as
    // truncated.
    if (opt.ellipsis && ((limited && tl.width > opt.width) || (last && cut_last))) {
      tl.text = shorten_with_ellipsis(*this, utf8_decode(tl.text), size, limited ? opt.width : 0.0);
      tl.width = get_line_width(tl.text, size);
      L.truncated = true;
    }
    widest = std::max(widest, tl.width);
    // Three lines of height 20 with spacing 4 start at 0, 24 and 48, and the block is 3 * 20 + 2 *
    // 4 = 68 high.
    tl.y = static_cast<double>(i) * (L.line_height + opt.line_spacing);
    L.lines.push_back(std::move(tl));
  }
  // With no width limit, lines are aligned within the widest of them.
  double box = limited ? opt.width : widest;
  for (TextLine& tl : L.lines) {
    if (opt.align == HorizontalAlignment::CENTER) tl.x = (box - tl.width) * 0.5;
    else if (opt.align == HorizontalAlignment::RIGHT) tl.x = box - tl.width;
  }
  double n = static_cast<double>(L.lines.size());
  L.size = {box, n > 0 ? n * L.line_height + (n - 1) * opt.line_spacing : 0.0};
  return L;
}

double Font::get_wrapped_height(const std::string& text, int size, double width, double line_spacing) const {
  TextLayoutOptions o;
  o.width = width;
  // Wrapping also needs a positive width; with 0 only the line breaks in the text count.
  o.wrap = true;
  o.line_spacing = line_spacing;
  return layout(text, size, o).size.y;
}

int Font::get_wrapped_line_count(const std::string& text, int size, double width) const {
  TextLayoutOptions o;
  o.width = width;
  o.wrap = true;
  return static_cast<int>(layout(text, size, o).lines.size());
}

std::shared_ptr<const TextImage> Font::render_line(const std::string& line, int size, int outline_size) const {
  if (faces_.empty() || line.empty()) return nullptr;
  // The outline goes around both sides of a stroke, so each side gets half, rounded up: 3 and 4
  // both give 2 and share one cache entry.
  int o = outline_size > 0 ? (outline_size + 1) / 2 : 0;
  // The text comes last, so a '|' inside it cannot be confused with the separators before it.
  std::string key = std::to_string(id_) + '|' + std::to_string(size) + '|' + std::to_string(o) + '|' + line;
  LineCache& cache = line_cache();
  if (auto hit = cache.get(key)) return hit;

  auto img = std::make_shared<TextImage>();
  const double asc = get_ascent(size);
  std::vector<Piece> fill, outline;
  double x = 0.0;
  const SDL_Color white{255, 255, 255, 255};
  for (const Run& r : split_runs(*this, utf8_decode(line))) {
    const std::string& path = faces_[static_cast<size_t>(r.face)];
    TTF_Font* f = face(path, size, 0);
    if (!f) continue;
    int rw = 0, rh = 0;
    TTF_SizeUTF8(f, r.text.c_str(), &rw, &rh);
    // With an ascent of 15 in the main face and 18 in a fallback, the fallback piece starts at y =
    // -3.
    int y = static_cast<int>(asc) - TTF_FontAscent(f);  // baselines line up across faces
    if (SDL_Surface* s = to_rgba32(TTF_RenderUTF8_Blended(f, r.text.c_str(), white)))
      fill.push_back({s, static_cast<int>(x), y});
    if (o > 0) {
      // The outlined surface is larger by o on every side, so its piece is moved back by o to stay
      // centred on the fill.
      TTF_Font* fo = face(path, size, o);
      if (SDL_Surface* s = fo ? to_rgba32(TTF_RenderUTF8_Blended(fo, r.text.c_str(), white)) : nullptr)
        outline.push_back({s, static_cast<int>(x) - o, y - o});
    }
    // Advances by the plain width, so an outline does not spread the text or change it from what
    // was measured.
    x += rw;
  }
  img->fill = compose(fill, img->fill_offset);
  img->outline = compose(outline, img->outline_offset);
  // compose only reads the surfaces, so they are freed here once both textures have been built.
  for (Piece& p : fill) SDL_FreeSurface(p.surface);
  for (Piece& p : outline) SDL_FreeSurface(p.surface);
  // Stored even if a texture came out null, so a line with nothing to draw is not rendered again
  // while it stays cached.
  cache.put(key, img);
  return img;
}

}  // namespace eng
