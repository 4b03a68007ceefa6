// The third-party works that ship inside the pages, with their licences, for
// the settings page's about tab. The font licence texts are kept under
// shared/fonts/ and installed with the program under share/licenses/vellumio/
// (`licenseFile`, the same relative path in both places).

export type ThirdPartyKind = "font" | "icons" | "library";

export interface ThirdPartyWork {
  name: string;
  kind: ThirdPartyKind;
  // The npm package the pages are built with; absent for a work kept in the
  // repository.
  packageName?: string;
  version: string;
  // SPDX identifier.
  license: string;
  copyright: string;
  url: string;
  // The licence text, relative to shared/ and to share/licenses/vellumio/.
  licenseFile?: string;
}

export const THIRD_PARTY_WORKS: readonly ThirdPartyWork[] = [
  {
    name: "Excalifont",
    kind: "font",
    version: "1.000",
    license: "OFL-1.1",
    copyright: "Copyright (c) 2024 by Excalidraw",
    url: "https://github.com/excalidraw/excalifont",
    licenseFile: "fonts/excalifont/OFL.txt",
  },
  {
    name: "Inter",
    kind: "font",
    packageName: "@expo-google-fonts/inter",
    version: "0.4.2",
    license: "OFL-1.1",
    copyright: "Copyright 2020 The Inter Project Authors",
    url: "https://github.com/rsms/inter",
    licenseFile: "fonts/inter/OFL.txt",
  },
  {
    name: "Phosphor Icons",
    kind: "icons",
    packageName: "@phosphor-icons/react",
    version: "2.1.10",
    license: "MIT",
    copyright: "Copyright (c) 2020 Phosphor Icons",
    url: "https://phosphoricons.com",
  },
  {
    name: "React",
    kind: "library",
    packageName: "react",
    version: "19.3.1",
    license: "MIT",
    copyright: "Copyright (c) Meta Platforms, Inc. and affiliates",
    url: "https://react.dev",
  },
  {
    name: "React DOM",
    kind: "library",
    packageName: "react-dom",
    version: "19.3.1",
    license: "MIT",
    copyright: "Copyright (c) Meta Platforms, Inc. and affiliates",
    url: "https://react.dev",
  },
  {
    name: "Sentry Browser SDK",
    kind: "library",
    packageName: "@sentry/browser",
    version: "10.78.0",
    license: "MIT",
    copyright: "Copyright (c) 2019 Functional Software, Inc. dba Sentry",
    url: "https://github.com/getsentry/sentry-javascript",
  },
  {
    name: "perfect-freehand",
    kind: "library",
    packageName: "perfect-freehand",
    version: "1.2.3",
    license: "MIT",
    copyright: "Copyright (c) 2021 Stephen Ruiz Ltd",
    url: "https://github.com/steveruizok/perfect-freehand",
  },
  {
    name: "lazy-brush",
    kind: "library",
    packageName: "lazy-brush",
    version: "2.0.2",
    license: "MIT",
    copyright: "Copyright 2018 Jan Hug",
    url: "https://github.com/dulnan/lazy-brush",
  },
];
