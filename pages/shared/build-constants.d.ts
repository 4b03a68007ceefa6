// Values that vite.config.ts writes into the bundle at build time.
declare const __VELLUMIO_SENTRY_DSN__: string;
declare const __VELLUMIO_RELEASE__: string;
