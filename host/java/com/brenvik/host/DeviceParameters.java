package com.brenvik.host;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Locale;

/** The device-parameter JSON the library expects, built from the window and the machine. */
public final class DeviceParameters {
    private DeviceParameters() {}

    public static String build(Options o, List<String> imageFolders) {
        double inches = Math.hypot(o.width, o.height) / o.dpi;
        StringBuilder json = new StringBuilder("{");
        member(json, "is_tablet", Boolean.toString(inches >= 7.0));
        member(json, "img_resources", array(imageFolders));
        member(json, "app_type", Integer.toString(o.appType));
        member(json, "app_name", quote(o.appType == 1 ? "Nonogram Color" : "Nonogram"));
        member(json, "app_store", quote(o.store));
        member(json, "os_version", quote(System.getProperty("os.version", "")));
        member(json, "brand", quote(firstLine(Path.of("/sys/class/dmi/id/sys_vendor"), "Linux")));
        member(json, "model", quote(firstLine(Path.of("/sys/class/dmi/id/product_name"), "Desktop")));
        member(json, "abi", quote(abi(System.getProperty("os.arch", ""))));
        member(json, "hardware", quote(hardware()));
        member(json, "language", quote(o.language != null ? o.language : Locale.getDefault().toString()));
        member(json, "installed", array(o.installed));
        // The window is the device's whole screen.
        member(json, "full_width", Integer.toString(o.width));
        member(json, "full_height", Integer.toString(o.height));
        json.setLength(json.length() - 1);
        return json.append('}').toString();
    }

    static String abi(String arch) {
        switch (arch) {
            case "amd64": case "x86_64": return "x86_64";
            case "aarch64": case "arm64": return "arm64-v8a";
            case "x86": case "i386": case "i686": return "x86";
            case "arm": return "armeabi-v7a";
            default: return arch;
        }
    }

    private static String hardware() {
        try {
            for (String line : Files.readAllLines(Path.of("/proc/cpuinfo"))) {
                if (line.startsWith("Hardware") || line.startsWith("model name")) {
                    int colon = line.indexOf(':');
                    if (colon >= 0) return line.substring(colon + 1).trim();
                }
            }
        } catch (IOException | RuntimeException e) {
            // fall back to the architecture
        }
        return System.getProperty("os.arch", "");
    }

    private static String firstLine(Path file, String fallback) {
        try {
            String text = Files.readString(file).trim();
            return text.isEmpty() ? fallback : text;
        } catch (IOException | RuntimeException e) {
            return fallback;
        }
    }

    private static void member(StringBuilder json, String name, String value) {
        json.append(quote(name)).append(':').append(value).append(',');
    }

    private static String array(List<String> items) {
        StringBuilder s = new StringBuilder("[");
        for (int i = 0; i < items.size(); ++i) {
            if (i > 0) s.append(',');
            s.append(quote(items.get(i)));
        }
        return s.append(']').toString();
    }

    static String quote(String text) {
        StringBuilder s = new StringBuilder("\"");
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            switch (c) {
                case '"': s.append("\\\""); break;
                case '\\': s.append("\\\\"); break;
                case '\n': s.append("\\n"); break;
                case '\r': s.append("\\r"); break;
                case '\t': s.append("\\t"); break;
                default:
                    if (c < 0x20) s.append(String.format("\\u%04x", (int) c));
                    else s.append(c);
            }
        }
        return s.append('"').toString();
    }
}
