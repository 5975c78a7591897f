#include "platform/owned_ref.h"

#include "platform/display/ddraw.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

OwnedRef<IDirectDrawSurface7> NewSurface() {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = 4;
  desc.dwHeight = 4;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  OwnedRef<IDirectDrawSurface7> surface;
  EXPECT_EQ(CreateOffscreenSurface(&desc, surface.Receive()), DD_OK);
  return surface;
}

// Every way a reference changes hands gives each surface back exactly once:
// one release too few leaks it, one too many frees it under its owner.
TEST(OwnedRef, EachReferenceIsGivenBackOnceWhicheverWayItLeaves) {
  const int before = CountLiveSurfaces();
  {
    OwnedRef<IDirectDrawSurface7> first = NewSurface();
    OwnedRef<IDirectDrawSurface7> second = NewSurface();
    ASSERT_EQ(CountLiveSurfaces(), before + 2);

    OwnedRef<IDirectDrawSurface7> moved = std::move(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(CountLiveSurfaces(), before + 2);

    moved = std::move(second);  // the surface moved over is released
    EXPECT_EQ(CountLiveSurfaces(), before + 1);

    OwnedRef<IDirectDrawSurface7> shared = OwnedRef<IDirectDrawSurface7>::Share(moved.Get());
    moved.Reset();  // the shared reference keeps it
    EXPECT_EQ(CountLiveSurfaces(), before + 1);

    // The old one goes first, before the creating call runs: a reference
    // held here shows that exactly one of its references was given back.
    IDirectDrawSurface7* old = shared.Get();
    old->AddRef();
    IDirectDrawSurface7** slot = shared.Receive();
    EXPECT_EQ(*slot, nullptr);
    EXPECT_EQ(old->Release(), 0u);
    EXPECT_EQ(CountLiveSurfaces(), before);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 2;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    ASSERT_EQ(CreateOffscreenSurface(&desc, slot), DD_OK);
    EXPECT_EQ(CountLiveSurfaces(), before + 1);
    DDSURFACEDESC2 made{};
    made.dwSize = sizeof(made);
    ASSERT_EQ(shared->GetSurfaceDesc(&made), DD_OK);
    EXPECT_EQ(made.dwWidth, 2u) << "the new surface is the one held";

    IDirectDrawSurface7* detached = shared.Detach();
    EXPECT_EQ(shared, nullptr);
    EXPECT_EQ(CountLiveSurfaces(), before + 1);
    OwnedRef<IDirectDrawSurface7> adopted(detached);
  }
  EXPECT_EQ(CountLiveSurfaces(), before);
}

}  // namespace
