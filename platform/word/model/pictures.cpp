// Inline pictures: embedded in the package or linked through an INCLUDEPICTURE
// field; a relative link names a file of the document's folder.
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/word/docx/image_info.h"
#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"

namespace vorm::word {

using namespace model;

namespace {

// Adds, replaces, describes and resizes the inline pictures of a document. A Picture belongs to a
// node in its story's piece tree, and its bytes come from a package part (mediaPart), from a
// linked file (linkTarget) or from either. addPicture wraps a linked picture in an INCLUDEPICTURE
// field, setFieldPicture refills such a result, and embedPicture turns a link into stored bytes.
// Shown sizes are kept in EMU, 12700 to the point, and crops in 100000ths of the natural size.
constexpr double kEmuPerPoint = 12700.0;

std::string ReadPictureFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw WordError(WordError::Kind::Io, file + ": cannot read the picture file");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string FileOfLink(const std::string& target) {
  if (target.rfind("file:///", 0) == 0) return target.substr(7);
  if (target.rfind("file://", 0) == 0) return target.substr(7);
  return target;
}

// A name that stands on its own: a full path, a drive's or a server's, or
// an address.
bool IsFullName(const std::string& file) {
  // Reads file[0] unchecked, so the caller must rule out an empty name first.
  return file[0] == '/' || file[0] == '\\' || (file.size() > 1 && file[1] == ':') ||
         file.find("://") != std::string::npos;
}

// The file a link names, a relative one joined to the folder of `document`.
std::string LinkedFileOf(const std::string& document, const std::string& link) {
  std::string file = FileOfLink(link);
  if (file.empty() || IsFullName(file)) return file;
  // For the document "/docs/r.docx" the link "img\a.png" gives "/docs/img/a.png". A document name
  // without a slash leaves the link relative.
  for (char& c : file)
    if (c == '\\') c = '/';
  const size_t slash = document.find_last_of('/');
  return slash == std::string::npos ? file : document.substr(0, slash + 1) + file;
}

// `ext` comes without its dot; it gives both the ending of the part's name and its content type.
std::string AddMedia(DocImpl& d, const std::string& bytes, const std::string& ext) {
  const std::string part = d.pkg.uniqueName("word/media", "vorm", "." + ext);
  d.pkg.set(part, bytes, docx::ContentTypeForExtension(ext));
  return part;
}

Picture* PictureOf(const DocImpl& d, ObjectId id) { return d.get<Picture>(id, "picture"); }

}  // namespace

ObjectId Document::addPicture(Story story, int32_t pos, const std::string& file, bool linkToFile, bool saveWithDocument) {
  DocImpl& d = *d_;
  d.checkPos(story, pos);
  if (!linkToFile && !saveWithDocument)
    throw WordError(WordError::Kind::InvalidOperation, "a picture that is not linked must be saved with the document");
  PieceTree& t = d.tree(story);
  if (Node* at = t.locate(pos, true); at && at->kind == PieceKind::RowMark)
    throw WordError(WordError::Kind::InvalidOperation, "a picture cannot be added at an end-of-row mark");
  // The file is read and recognised before touch and the first change, so a file that cannot be
  // used throws with the document as it was.
  const std::string bytes = ReadPictureFile(LinkedFileOf(d.fileName, file));
  const docx::ImageInfo info = docx::ReadImageInfo(bytes);
  if (info.extension.empty()) throw WordError(WordError::Kind::BadFile, file + ": not a picture file we can read");
  d.touch();
  Picture* p = d.make<Picture>();
  p->story = story;
  if (saveWithDocument) p->mediaPart = AddMedia(d, bytes, info.extension);
  if (linkToFile) p->linkTarget = file;
  // A picture whose size cannot be told counts as 72 by 72 points, which makes 914400 EMU a side.
  p->naturalW = info.known ? info.widthPt : 72;
  p->naturalH = info.known ? info.heightPt : 72;
  p->cx = static_cast<int64_t>(p->naturalW * kEmuPerPoint + 0.5);
  p->cy = static_cast<int64_t>(p->naturalH * kEmuPerPoint + 0.5);
  const uint32_t fmt = InheritedFormat(d, story, pos);
  p->node = t.newNode(PieceKind::Picture);
  p->node->ch = chars::kPicture;
  p->node->fmt = fmt;
  p->node->obj = p;
  // An unlinked picture is a single node; a linked one needs the field built below around it.
  if (!linkToFile) {
    t.insert(pos, p->node, true);
    return p->id;
  }
  // A backslash starts a switch or an escape in field code, so each one in the path is doubled;
  // linkTarget keeps the path as given.
  std::string path;
  for (char c : file) path += c == '\\' ? std::string("\\\\") : std::string(1, c);
  // \* MERGEFORMAT: an update of the field reads the file again but keeps
  // the size the picture is shown at, which the document may have set.
  std::string code = " INCLUDEPICTURE \"" + path + "\" \\* MERGEFORMAT" + (saveWithDocument ? "" : " \\d") + " ";
  Field* f = d.make<Field>();
  f->story = story;
  // The pieces must stand in field order: begin mark, code, separator, picture, end mark. They are
  // collected here and inserted as one tree, so the story does not hold half a field in between.
  std::vector<Node*> nodes;
  auto single = [&](PieceKind k, char32_t ch) {
    Node* n = t.newNode(k);
    n->ch = ch;
    n->fmt = fmt;
    n->obj = f;
    nodes.push_back(n);
    return n;
  };
  f->begin = single(PieceKind::FieldBegin, chars::kFieldBegin);
  for (Node* n : TextNodes(t, Utf8ToU32(code), fmt, 0)) nodes.push_back(n);
  f->sep = single(PieceKind::FieldSep, chars::kFieldSeparator);
  nodes.push_back(p->node);
  f->end = single(PieceKind::FieldEnd, chars::kFieldEnd);
  t.insert(pos, PieceTree::Build(nodes), true);
  // Returns the picture's id even when a field was made; picture() finds the field around it.
  return p->id;
}

int32_t Document::pictureCount(Story story) const {
  const Node* r = d_->tree(story).root();
  // The root's counts cover the whole tree, and a story without a root has no pictures.
  return r ? r->cnt[kPictures] : 0;
}

std::vector<ObjectId> Document::picturesIn(Story story, int32_t start, int32_t end) const {
  return d_->objectsIn(story, kPictures, start, end);
}

int32_t Document::picturesBefore(Story story, int32_t pos) const { return d_->countBefore(story, kPictures, pos); }

ObjectId Document::pictureAt(Story story, int32_t index) const {
  // `index` counts from 0, while the message counts from 1.
  if (index < 0 || index >= pictureCount(story))
    throw WordError(WordError::Kind::OutOfRange, "there is no picture " + std::to_string(index + 1));
  return static_cast<Obj*>(d_->tree(story).select(kPictures, index)->obj)->id;
}

std::string Document::linkedFile(const std::string& link) const { return LinkedFileOf(d_->fileName, link); }

ObjectId Document::setFieldPicture(ObjectId fieldId, const std::string& file, bool saveWithDocument) {
  DocImpl& d = *d_;
  Field* f = d.get<Field>(fieldId, "field");
  // As in addPicture, a file that cannot be read or recognised throws before anything is changed.
  const std::string bytes = ReadPictureFile(LinkedFileOf(d.fileName, file));
  const docx::ImageInfo info = docx::ReadImageInfo(bytes);
  if (info.extension.empty()) throw WordError(WordError::Kind::BadFile, file + ": not a picture file we can read");
  const FieldInfo fi = field(fieldId);
  Picture* p = nullptr;
  // The first picture in the result is reused, so its id, its place and its border outlast the
  // change of file.
  for (ObjectId id : picturesIn(f->story, fi.resultStart, fi.resultEnd)) {
    p = PictureOf(d, id);
    break;
  }
  if (!p) {
    // Nothing to reuse: the result becomes one new picture.
    setFieldResult(fieldId, "");
    PieceTree& t = d.tree(f->story);
    p = d.make<Picture>();
    p->story = f->story;
    p->node = t.newNode(PieceKind::Picture);
    p->node->ch = chars::kPicture;
    // The format comes from the field's end mark, as setFieldResult has just replaced the old
    // result.
    p->node->fmt = f->end->fmt;
    p->node->obj = p;
    t.insertBefore(f->end, p->node);
  }
  d.touch();
  p->linkTarget = file;
  p->mediaPart = saveWithDocument ? AddMedia(d, bytes, info.extension) : std::string();
  p->naturalW = info.known ? info.widthPt : 72;
  p->naturalH = info.known ? info.heightPt : 72;
  // The shown size goes back to the natural one; a caller that wants to keep the old size has to
  // set it again afterwards.
  p->cx = static_cast<int64_t>(p->naturalW * kEmuPerPoint + 0.5);
  p->cy = static_cast<int64_t>(p->naturalH * kEmuPerPoint + 0.5);
  // The crops were shares of the previous picture's size and would cut the new one at unrelated
  // places.
  p->cropL = p->cropT = p->cropR = p->cropB = 0;
  return p->id;
}

PictureInfo Document::picture(ObjectId id) const {
  const Picture* p = PictureOf(*d_, id);
  PictureInfo info;
  info.id = id;
  info.story = p->story;
  info.position = PieceTree::Position(p->node);
  info.linked = !p->linkTarget.empty();
  info.savedWithDocument = !p->mediaPart.empty();
  // LinkedFileOf gives an empty link back as it is, so a picture that is not linked has an empty
  // linkSource.
  info.linkSource = LinkedFileOf(d_->fileName, p->linkTarget);
  // A field's code runs from after its begin mark to its separator, or to its end mark when it has
  // no separator. The first enclosing field of the wanted type is taken.
  for (Field* f : EnclosingFields(d_->tree(p->story), info.position)) {
    if (FieldTypeOf(text(p->story, PieceTree::Position(f->begin) + 1,
                         f->sep ? PieceTree::Position(f->sep) : PieceTree::Position(f->end), TextOptions{true, true})) == 67) {
      info.field = f->id;
      break;
    }
  }
  info.width = static_cast<float>(p->cx / kEmuPerPoint);
  info.height = static_cast<float>(p->cy / kEmuPerPoint);
  info.naturalWidth = static_cast<float>(p->naturalW);
  info.naturalHeight = static_cast<float>(p->naturalH);
  // Without a natural size the shown one is the base, as in setPictureCrop. A cropL of 25000 on a
  // width of 200 points reads as 50 points.
  const double w = p->naturalW > 0 ? p->naturalW : info.width, h = p->naturalH > 0 ? p->naturalH : info.height;
  info.cropLeft = static_cast<float>(p->cropL / 100000.0 * w);
  info.cropRight = static_cast<float>(p->cropR / 100000.0 * w);
  info.cropTop = static_cast<float>(p->cropT / 100000.0 * h);
  info.cropBottom = static_cast<float>(p->cropB / 100000.0 * h);
  info.border = p->border;
  return info;
}

PictureData Document::pictureData(ObjectId id) const {
  const Picture* p = PictureOf(*d_, id);
  PictureData data;
  // A picture that is only linked gives empty data rather than an error; its file is not read
  // here.
  if (p->mediaPart.empty() || !d_->pkg.has(p->mediaPart)) return data;
  data.bytes = d_->pkg.data(p->mediaPart);
  const size_t dot = p->mediaPart.rfind('.');
  // A dot counts only after the last slash, so one in a folder's name is not taken for an
  // extension.
  if (dot != std::string::npos && p->mediaPart.find('/', dot) == std::string::npos) data.extension = p->mediaPart.substr(dot + 1);
  for (char& c : data.extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return data;
}

void Document::setPictureSize(ObjectId id, float width, float height) {
  Picture* p = PictureOf(*d_, id);
  // A zero or negative side keeps its present value: a width of 0 with a height of 36 sets only
  // cy, to 457200.
  if (width > 0) p->cx = static_cast<int64_t>(width * kEmuPerPoint + 0.5);
  if (height > 0) p->cy = static_cast<int64_t>(height * kEmuPerPoint + 0.5);
  d_->touch();
}

void Document::setPictureCrop(ObjectId id, float left, float top, float right, float bottom) {
  Picture* p = PictureOf(*d_, id);
  const double w = p->naturalW > 0 ? p->naturalW : p->cx / kEmuPerPoint;
  const double h = p->naturalH > 0 ? p->naturalH : p->cy / kEmuPerPoint;
  // Turns points into 100000ths of the side, rounded: 50 of 200 points gives 25000. A side of no
  // length gives 0 instead of a division by zero.
  auto frac = [](float v, double whole) { return whole > 0 ? static_cast<int32_t>(v / whole * 100000.0 + 0.5) : 0; };
  p->cropL = frac(left, w), p->cropT = frac(top, h), p->cropR = frac(right, w), p->cropB = frac(bottom, h);
  d_->touch();
}

void Document::setPictureBorder(ObjectId id, bool on) {
  PictureOf(*d_, id)->border = on;
  d_->touch();
}

void Document::embedPicture(ObjectId id) {
  DocImpl& d = *d_;
  Picture* p = PictureOf(d, id);
  // Bytes already in the package are kept, and the linked file is then not read, so it need not
  // exist any more.
  if (p->mediaPart.empty()) {
    const std::string bytes = ReadPictureFile(LinkedFileOf(d.fileName, p->linkTarget));
    const docx::ImageInfo info = docx::ReadImageInfo(bytes);
    // Unlike addPicture, an unrecognised file is still stored, with the extension "bin".
    p->mediaPart = AddMedia(d, bytes, info.extension.empty() ? "bin" : info.extension);
  }
  // Reached only once the bytes are in the package: a failed read throws earlier and leaves the
  // link and the field in place. The field is looked up before unlinkField takes it away, and 0
  // means there is none.
  const ObjectId field = picture(id).field;
  p->linkTarget.clear();
  if (field) unlinkField(field);
  d.touch();
}

}  // namespace vorm::word
