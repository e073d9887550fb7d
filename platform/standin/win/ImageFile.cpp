/*
 * Reads and writes pictures as files, choosing PNG or BMP through pictureKindOf. PNG goes through
 * the Windows imaging component: each call makes its own factory, puts an encoder or decoder over
 * the file, and converts between SBitmap's 0x00RRGGBB words and the component's byte layouts.
 * Every function reports failure as false with the reason in error, and none keeps state between
 * calls.
 */
#include "platform/standin/win/ImageFile.h"

#include "platform/automation/win/ComPtr.h"
#include "platform/host/Utf8Path.h"
#include "platform/standin/Script.h"

#include <cstdint>
#include <cstdio>
#include <vector>
#include <windows.h>

#include <wincodec.h>

namespace Standin {
namespace {

// The reason, with the HRESULT as eight hex digits after the name of the step that failed.
std::string failed(const char* what, HRESULT code) {
    char text[64];
    std::snprintf(text, sizeof text, " failed (0x%08lx)", static_cast<unsigned long>(code));
    return std::string("PNG: ") + what + text;
}

// Returns a null pointer with error set when the component cannot be created, for instance when
// COM is not started on the thread.
Automation::ComPtr<IWICImagingFactory> imagingFactory(std::string& error) {
    Automation::ComPtr<IWICImagingFactory> factory;
    const HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                        reinterpret_cast<void**>(factory.put()));
    if (FAILED(hr))
        error = failed("the imaging component", hr);
    return factory;
}

bool writePng(const std::string& file, const SBitmap& picture, std::string& error) {
    const Automation::ComPtr<IWICImagingFactory> factory = imagingFactory(error);
    if (!factory)
        return false;
    // The UTF-8 path is widened because the imaging calls take wide paths.
    const std::wstring path = NProjectTools::utf8ToPath(file).wstring();
    Automation::ComPtr<IWICStream> stream;
    Automation::ComPtr<IWICBitmapEncoder> encoder;
    Automation::ComPtr<IWICBitmapFrameEncode> frame;
    HRESULT hr = factory->CreateStream(stream.put());
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (FAILED(hr)) {
        error = "cannot write " + file;
        return false;
    }
    hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
    if (FAILED(hr)) {
        error = failed("no encoder", hr);
        return false;
    }
    hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr))
        hr = encoder->CreateNewFrame(frame.put(), nullptr);
    if (SUCCEEDED(hr))
        hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr))
        hr = frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height));
    // SetPixelFormat may replace the requested format with the nearest one the encoder takes, so
    // the format is checked after the call.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr))
        hr = frame->SetPixelFormat(&format);
    if (SUCCEEDED(hr) && format != GUID_WICPixelFormat24bppBGR) {
        error = "PNG: the encoder does not take 24-bit colour";
        return false;
    }
    // Rows of blue, green, red, each padded to four bytes.
    const UINT stride = (static_cast<UINT>(picture.width) * 3 + 3) & ~3u;
    std::vector<BYTE> rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            BYTE* at = &rows[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
            // The low byte of 0x00RRGGBB is blue, then green, then red, which matches the 24-bit
            // BGR order.
            at[0] = static_cast<BYTE>(pixel);
            at[1] = static_cast<BYTE>(pixel >> 8);
            at[2] = static_cast<BYTE>(pixel >> 16);
        }
    // Each call runs only if every earlier one succeeded, so the first failure's code is the one
    // reported.
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(static_cast<UINT>(picture.height), stride, static_cast<UINT>(rows.size()), rows.data());
    if (SUCCEEDED(hr))
        hr = frame->Commit();
    if (SUCCEEDED(hr))
        hr = encoder->Commit();
    if (FAILED(hr)) {
        error = failed("encoding", hr) + ": " + file;
        return false;
    }
    return true;
}

bool readPng(const std::string& file, SBitmap& picture, std::string& error) {
    const Automation::ComPtr<IWICImagingFactory> factory = imagingFactory(error);
    if (!factory)
        return false;
    const std::wstring path = NProjectTools::utf8ToPath(file).wstring();
    Automation::ComPtr<IWICBitmapDecoder> decoder;
    Automation::ComPtr<IWICBitmapFrameDecode> frame;
    Automation::ComPtr<IWICFormatConverter> converter;
    HRESULT hr = factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                    decoder.put());
    if (FAILED(hr)) {
        error = file + " is not a PNG file that reads";
        return false;
    }
    UINT width = 0;
    UINT height = 0;
    hr = decoder->GetFrame(0, frame.put());
    if (SUCCEEDED(hr))
        hr = frame->GetSize(&width, &height);
    if (SUCCEEDED(hr))
        hr = factory->CreateFormatConverter(converter.put());
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (SUCCEEDED(hr))
        hr = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(pixels.data()));
    if (FAILED(hr)) {
        error = failed("decoding", hr) + ": " + file;
        return false;
    }
    // The fourth byte is cleared so that pixels compare as 0x00RRGGBB.
    for (std::uint32_t& pixel : pixels)
        pixel &= 0x00FFFFFFu;
    picture = SBitmap{static_cast<int>(width), static_cast<int>(height), std::move(pixels)};
    return true;
}

} // namespace

// Any name that pictureKindOf does not call PNG is written as a BMP.
bool writePicture(const std::string& file, const SBitmap& picture, std::string& error) {
    if (pictureKindOf(file) == PictureKind::png)
        return writePng(file, picture, error);
    return writeBitmap(file, picture, error);
}

bool readPicture(const std::string& file, SBitmap& picture, std::string& error) {
    if (pictureKindOf(file) == PictureKind::png)
        return readPng(file, picture, error);
    return readBitmap(file, picture, error);
}

} // namespace Standin
