// PNG files through the Windows Imaging Component: its PNG encoder, given
// 4-bit indexed pixels and the palette, writes into a stream in memory
// (the file compressed, which is small), and the stream goes to the output
// at the end.
#include "runtime/png_writer.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cerrno>
#include <vector>

namespace marquil::rt {

namespace {

// An interface pointer that is released with it.
template <typename Interface>
class Com {
 public:
  Com() = default;
  // A copy would release the same interface a second time.
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  Interface* operator->() const { return p_; }
  Interface* get() const { return p_; }
  // For calls that fill in a new pointer. What is already held is not released first, so this is
  // for an empty Com only.
  Interface** put() { return &p_; }

 private:
  Interface* p_ = nullptr;
};

// For failed results only: anything but lack of memory, even a success, comes out as EIO.
int failure_of(HRESULT hr) { return hr == E_OUTOFMEMORY ? ENOMEM : EIO; }

// COM for this thread, ended with it where it was started here.
class ComUse {
 public:
  ComUse() = default;
  ComUse(const ComUse&) = delete;
  ComUse& operator=(const ComUse&) = delete;
  ~ComUse() {
    if (started_) CoUninitialize();
  }
  HRESULT start() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_FALSE, for COM already running on this thread in this mode, counts as started too, since
    // it also needs its own CoUninitialize. RPC_E_CHANGED_MODE took no reference, so nothing is
    // given back for it.
    started_ = SUCCEEDED(hr);
    return hr == RPC_E_CHANGED_MODE ? S_OK : hr;  // started already, in the other mode: as good
  }

 private:
  bool started_ = false;
};

class WicPngWriter final : public PngWriter {
 public:
  explicit WicPngWriter(ByteOutput& output) : output_(output) {}

  int begin(unsigned width, unsigned height, std::span<const std::uint32_t> palette) override;
  int rows(const IndexedRows& rows) override;
  int finish() override;

 private:
  HRESULT start(unsigned width, unsigned height, std::span<const std::uint32_t> palette);
  int copy_out();

  // Held by reference and first written to in finish, so it must outlive the writer's use.
  ByteOutput& output_;
  bool started_ = false, done_ = false;
  // written_ counts the rows the encoder has taken and stays within height_, so height_ - written_
  // does not wrap.
  unsigned width_ = 0, height_ = 0, written_ = 0;
  std::vector<BYTE> packed_;
  // In the order they are made, so that they are released the other way,
  // and COM ended after them.
  ComUse com_;
  Com<IWICImagingFactory> factory_;
  Com<IStream> stream_;
  Com<IWICBitmapEncoder> encoder_;
  Com<IWICBitmapFrameEncode> frame_;
};

// Each step needs the ones before it, and the first failure ends the chain with its code in hr.
// The TRUE given to CreateStreamOnHGlobal leaves the memory to the stream, which frees it at its
// last release.
HRESULT WicPngWriter::start(unsigned width, unsigned height, std::span<const std::uint32_t> palette) {
  HRESULT hr;
  if (FAILED(hr = com_.start()) ||
      FAILED(hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(factory_.put()))) ||
      FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, stream_.put())) ||
      FAILED(hr = factory_->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder_.put())) ||
      FAILED(hr = encoder_->Initialize(stream_.get(), WICBitmapEncoderNoCache)))
    return hr;
  Com<IPropertyBag2> options;
  if (FAILED(hr = encoder_->CreateNewFrame(frame_.put(), options.put())) ||
      FAILED(hr = frame_->Initialize(options.get())) || FAILED(hr = frame_->SetSize(width, height)))
    return hr;
  // SetPixelFormat may put another format in its place when the encoder lacks this one. rows packs
  // for 4 bits only, so any other answer is a failure.
  WICPixelFormatGUID format = GUID_WICPixelFormat4bppIndexed;
  if (FAILED(hr = frame_->SetPixelFormat(&format))) return hr;
  if (!IsEqualGUID(format, GUID_WICPixelFormat4bppIndexed)) return E_FAIL;
  WICColor colours[16];
  // WICColor has alpha in its top byte, so each entry is made opaque: 0x00AA5500 becomes
  // 0xFFAA5500. begin has held the palette to the 16 places here.
  for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = 0xFF000000u | (palette[i] & 0xFFFFFFu);
  Com<IWICPalette> table;
  if (FAILED(hr = factory_->CreatePalette(table.put())) ||
      FAILED(hr = table->InitializeCustom(colours, static_cast<UINT>(palette.size()))))
    return hr;
  return frame_->SetPalette(table.get());
}

int WicPngWriter::begin(unsigned width, unsigned height, std::span<const std::uint32_t> palette) {
  if (started_ || width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || palette.empty() ||
      palette.size() > 16)
    return EINVAL;
  // Set before the work, so that a begin that failed halfway is not run again over interfaces
  // already filled in.
  started_ = true;
  if (HRESULT hr = start(width, height, palette); FAILED(hr)) return failure_of(hr);
  width_ = width;
  height_ = height;
  return 0;
}

int WicPngWriter::rows(const IndexedRows& rows) {
  // Rows come from the top down in bands of any height: with 390 of 400 written, 10 more are taken
  // and 11 are refused.
  if (!started_ || done_ || frame_.get() == nullptr || rows.width != width_ || rows.height > height_ - written_)
    return EINVAL;
  if (rows.height == 0) return 0;
  // Two pixels a byte, the left one in the high half.
  const std::size_t stride = (std::size_t{width_} + 1) / 2;
  // Cleared each time because the loop only ORs bits in; an odd width leaves the last low half 0.
  packed_.assign(stride * rows.height, 0);
  for (unsigned y = 0; y < rows.height; ++y) {
    const std::uint8_t* from = rows.pixels + y * rows.stride;
    BYTE* to = packed_.data() + y * stride;
    // Indexes 1 and 14 side by side become 0x1E. The mask keeps a larger index out of its
    // neighbour's half.
    for (unsigned x = 0; x < width_; ++x) to[x / 2] |= static_cast<BYTE>((from[x] & 15) << (x % 2 == 0 ? 4 : 0));
  }
  HRESULT hr =
      frame_->WritePixels(rows.height, static_cast<UINT>(stride), static_cast<UINT>(packed_.size()), packed_.data());
  if (FAILED(hr)) return failure_of(hr);
  written_ += rows.height;
  return 0;
}

int WicPngWriter::copy_out() {
  STATSTG stat{};
  HGLOBAL memory = nullptr;
  // The length is the stream's own, as the memory block behind it may be larger than what was
  // written.
  if (FAILED(stream_->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream_.get(), &memory))) return EIO;
  const void* bytes = GlobalLock(memory);
  if (bytes == nullptr) return EIO;
  // The address holds only while the memory is locked, so the write comes before the unlock.
  const int e = output_.write(std::string_view(static_cast<const char*>(bytes), stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return e;
}

int WicPngWriter::finish() {
  if (!started_ || done_ || frame_.get() == nullptr || written_ != height_) return EINVAL;
  done_ = true;
  // The frame is committed before the encoder, and the file in the stream is whole only after
  // both.
  if (HRESULT hr = frame_->Commit(); FAILED(hr)) return failure_of(hr);
  if (HRESULT hr = encoder_->Commit(); FAILED(hr)) return failure_of(hr);
  return copy_out();
}

}  // namespace

std::unique_ptr<PngWriter> make_png_writer(ByteOutput& output) { return std::make_unique<WicPngWriter>(output); }

}  // namespace marquil::rt
