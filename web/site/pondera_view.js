export function show(section) { section.textContent = 'pondera: coming'; }
