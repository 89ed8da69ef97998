// The bend points of connector views ("Points" of ConnectorView, type
// "UMLPoint"): the server hands out coordinate pairs, and the adapter makes
// one point object for each, with no model-server object behind it. Every
// read makes new points. A connector without its interface, a missing
// point collection or a missing point fails with E_POINTER; server failures
// raise COM errors.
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
constexpr long kIndexArgument = 1;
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
    const FRWObjectReference<CUMLPoint> made(new CUMLPoint(x, y));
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
                           R::End()};
  return rows;
}

void CUMLPoint::Register(FRWTypeRegistration& registration) {
  RegisterUnit<CUMLPoint>(registration);
  FRWTypeRegistration copy(registration);
  if (copy.RegisterRelativeLocator(kPointLocatorId, u"ConnectorView", &CUMLPoint::LocateOnConnector,
                                   kPointLocatorFlags))
    copy.RegisterLocatorArgument(kPointLocatorId, kIndexArgument, u"Index", VT_I2, 0, -1, _variant_t(u""), 0);
}

bool CUMLPoint::LocateOnConnector(FRWInternalObject* context, FRWArguments& arguments,
                                  FRWInternalObjectReference& result) {
  auto* connector = dynamic_cast<CConnectorView*>(context);
  if (connector == nullptr) return false;
  _variant_t index = arguments.GetArgument(kIndexArgument);
  if (index.vt != VT_I4) index.ChangeType(VT_I4);
  const FRWObjectReference<CUMLPoint> point(
      new CUMLPoint(connector->GetPointX(index.lVal), connector->GetPointY(index.lVal)));
  return result.SetTypeByName(kPointType, point);
}

}  // namespace zeltpask
