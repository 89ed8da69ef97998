// The bend points of connector views ("Points" of ConnectorView, type
// "UMLPoint"): the server hands out coordinate pairs, and the adapter makes
// one point object for each, with no model-server object behind it. Every
// read makes new points. A connector without its interface, a missing
// point collection or a missing point fails with E_POINTER; server failures
// raise COM errors.
//
// A point is named by its connector view and its index there: the point
// locator starts from the connector view and takes the index as its key,
// which the point answers as its property "Index". The core writes a
// point's locator from that key, as it writes every artifact's, so a
// report can list the points of a connector and name each of them (the
// server counts the index from 1, as "Points" walks its collection). With
// x and y alone and a plain locator argument, no point handed out by
// "Points" could be named, and a REPEAT over them ended the report.
#include "adapters/framework/arguments.h"
#include "adapters/modelserver/classtree.h"
#include "adapters/modelserver/serverids.h"

namespace zeltpask {
namespace {

constexpr int kConnectorPoints = 66;
constexpr int kConnectorPointX = 70;
constexpr int kConnectorPointY = 72;
constexpr long kPointLocatorId = 1;
constexpr long kPointLocatorFlags = 5;
constexpr long kIndexKey = 1;
constexpr const char16_t* kPointType = u"UMLPoint";

}  // namespace

bool CConnectorView::GetPoints(FRWArtifactAdapterCollection* result) {
  const IUnknownPtr points = QueryOptional(
      InvokeForObject(Level<CConnectorView>(), IID_ConnectorView, kConnectorPoints), IID_PointCollection);
  if (!points) _com_issue_error(E_POINTER);
  const long count = InvokeForValue<long>(points, IID_PointCollection, slot::kCollectionCount);
  for (long i = 1; i <= count; ++i) {
    const IUnknownPtr point =
        QueryOptional(InvokeForObject(points, IID_PointCollection, slot::kCollectionItem, i), IID_Point);
    if (!point) _com_issue_error(E_POINTER);
    long x = 0, y = 0;
    Invoke(point, IID_Point, slot::kPointCoordinates, &x, &y);
    const FRWObjectReference<CUMLPoint> made(new CUMLPoint(FRWObjectReference<CConnectorView>(this), i, x, y));
    result->AddObjectOfType(kPointType, made);
  }
  return true;
}

long CConnectorView::GetPointX(long index) {
  return InvokeForValue<long>(Level<CConnectorView>(), IID_ConnectorView, kConnectorPointX, index);
}

long CConnectorView::GetPointY(long index) {
  return InvokeForValue<long>(Level<CConnectorView>(), IID_ConnectorView, kConnectorPointY, index);
}

const TypeDescriptor& CUMLPoint::Descriptor() {
  static const TypeDescriptor d{kPointType, nullptr, kPointType};
  return d;
}

std::span<const TypeEntry<CUMLPoint>> CUMLPoint::Members() {
  using R = TypeEntry<CUMLPoint>;
  static const R rows[] = {R::Property(u"x", VT_I4, &CUMLPoint::GetX), R::Property(u"y", VT_I4, &CUMLPoint::GetY),
                           R::Property(u"Index", VT_I4, &CUMLPoint::GetIndex), R::End()};
  return rows;
}

void CUMLPoint::Register(FRWTypeRegistration& registration) {
  RegisterUnit<CUMLPoint>(registration);
  FRWTypeRegistration copy(registration);
  if (copy.RegisterRelativeLocator(kPointLocatorId, u"ConnectorView", &CUMLPoint::LocateOnConnector,
                                   kPointLocatorFlags))
    copy.RegisterLocatorKey(kPointLocatorId, kIndexKey, u"Index", _variant_t(), 0);
}

bool CUMLPoint::LocateOnConnector(FRWInternalObject* context, FRWArguments& arguments,
                                  FRWInternalObjectReference& result) {
  auto* connector = dynamic_cast<CConnectorView*>(context);
  if (connector == nullptr) return false;
  _variant_t index = arguments.GetArgument(kIndexKey);
  if (index.vt != VT_I4) index.ChangeType(VT_I4);
  const FRWObjectReference<CUMLPoint> point(new CUMLPoint(FRWObjectReference<CConnectorView>(connector), index.lVal,
                                                          connector->GetPointX(index.lVal),
                                                          connector->GetPointY(index.lVal)));
  return result.SetTypeByName(kPointType, point);
}

void CUMLPoint::GetContextReference(FRWInternalObjectReference& reference) {
  if (connector_) reference.SetFromObject(connector_.Get());
}

}  // namespace zeltpask
