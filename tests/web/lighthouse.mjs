// Lighthouse's scores for the site's page in the system's Chromium, as the page benchmark reports
// them: performance, accessibility, best practices and SEO, with Lighthouse's mobile settings and
// its desktop ones.
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

import { launchBrowser } from './harness.mjs';

export const Categories = ['performance', 'accessibility', 'best-practices', 'seo'];

// { mobile: { scores: { category: 0..100 }, shortfalls: [audit ids] }, desktop: ... }
export async function lighthouseScores(url) {
  const results = {};
  for (const [form, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      const { lhr } = await lighthouse(url, { logLevel: 'error', onlyCategories: Categories },
                                       config, page);
      const scores = Object.fromEntries(Categories.map((id) =>
        [id, Math.round(lhr.categories[id].score * 100)]));
      // The audits that cost points: those with a weight in a category and less than full marks.
      const weighted = new Set(Categories.flatMap((id) => lhr.categories[id].auditRefs
        .filter((ref) => ref.weight > 0).map((ref) => ref.id)));
      const shortfalls = [...weighted].filter((id) => (lhr.audits[id]?.score ?? 1) < 1);
      results[form] = { scores, shortfalls };
    } finally {
      await browser.close();
    }
  }
  return results;
}
